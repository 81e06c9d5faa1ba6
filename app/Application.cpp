/*
 * Runs the Qt application and routes errors that escape event handlers into error boxes. The
 * constructor decides how the main window first shows: from command-line options, or else, on
 * Windows, from the process's startup information. Initialize loads Qt's translations, reads the
 * regional date settings and hooks the database layer's busy pointer. CreateForm registers each
 * window through AddForm, and the first one registered becomes the main window. Run shows that
 * window, runs the loop until Terminate quits it, and then destroys the windows newest first.
 */
#include "app/Application.h"

#include "common/Exception.h"
#include "common/RegionalSettings.h"
#include "db/components/TSQLConnection.h"
#include "app/MessageBoxes.h"

#include <QCursor>
#include <QLibraryInfo>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

// Set by the constructor and cleared by the destructor only while it still points at that object.
// RunHandler rethrows and ShowMessage uses an empty caption when it is null.
Application* theApplication = nullptr;

// When both options are given, the last one wins: "--maximized --minimized" gives
// MinimizedNoActivate. Any other argument is ignored.
ShowCommand ShowCommandFromArguments(const QStringList& arguments) {
    ShowCommand command = ShowCommand::Normal;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--maximized"))
            command = ShowCommand::Maximized;
        else if (argument == QLatin1String("--minimized"))
            command = ShowCommand::MinimizedNoActivate;
    }
    return command;
}

// The show command Windows started the process with (a shortcut's "Run:
// Maximized", start /max); elsewhere there is none.
static ShowCommand StartupShowCommand() {
#ifdef _WIN32
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // wShowWindow counts only when this flag is set. Any show value other than these two stays
    // Normal.
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        if (startup.wShowWindow == SW_SHOWMAXIMIZED)
            return ShowCommand::Maximized;
        if (startup.wShowWindow == SW_SHOWMINNOACTIVE)
            return ShowCommand::MinimizedNoActivate;
    }
#endif
    return ShowCommand::Normal;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    theApplication = this;
    // Only closing the main window ends the program, not the last box closing.
    setQuitOnLastWindowClosed(false);
    showCommand_ = ShowCommandFromArguments(arguments());
    // A command-line option takes precedence, so the startup information is read only when no
    // option was given.
    if (showCommand_ == ShowCommand::Normal)
        showCommand_ = StartupShowCommand();
}

Application::~Application() {
    // The windows are deleted here, while the QApplication base is still alive.
    DestroyForms();
    if (theApplication == this)
        theApplication = nullptr;
}

void Application::LoadQtTranslations(const QLocale& locale) {
    // The previous translator is removed first, so repeated calls keep at most one Qt translator
    // installed.
    if (qtTranslator_ != nullptr) {
        removeTranslator(qtTranslator_);
        delete qtTranslator_;
        qtTranslator_ = nullptr;
    }
    auto* translator = new QTranslator(this);
    // Looks for qtbase_ plus the locale's name in Qt's translations directory. On failure the
    // translator is deleted and Qt's texts stay untranslated.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(translator);
        qtTranslator_ = translator;
    } else {
        delete translator;
    }
}

void Application::Initialize() {
    LoadQtTranslations(QLocale::system());
    // The dates of a posting are written with the user's regional settings:
    // read now, before any window, and again whenever the locale changes.
    common::ReloadRegionalSettings();
    common::WatchLocaleChanges(*this);
    // Each true pushes a wait cursor and each false pops one, so the database layer must pair its
    // calls.
    db::SetHourGlassHook([](bool busy) {
        // Captures busy by value because a queued call may run after the hook has returned.
        const auto show = [busy] {
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        };
        // The window's database calls run on a worker; the pointer is the
        // user-interface thread's, which waits for them in an event loop.
        if (QThread::currentThread() == qApp->thread())
            show();
        else
            QMetaObject::invokeMethod(qApp, show, Qt::QueuedConnection);
    });
}

// clearReference is kept with the window so DestroyForms can null the caller's global after
// deleting it.
void Application::AddForm(QWidget* form, std::function<void()> clearReference) {
    forms_.emplace_back(form, std::move(clearReference));
    if (mainForm_ == nullptr)
        mainForm_ = form;
}

void Application::DestroyForms() {
    // Every window is hidden before any is deleted, so none stays on screen while the others go.
    for (auto& [form, clearReference] : forms_) {
        if (form != nullptr)
            form->hide();
    }
    // Last created first, as the owner frees its components.
    while (!forms_.empty()) {
        // The entry leaves the list before its deletion runs.
        auto [form, clearReference] = std::move(forms_.back());
        forms_.pop_back();
        // The QPointer is null when the window was already deleted elsewhere; deleting null does
        // nothing, and the reference is still cleared.
        delete form.data();
        if (clearReference)
            clearReference();
    }
    mainForm_ = nullptr;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        // The hook is consulted only on the application's own thread. Returning true swallows the
        // event.
        if (inputHook_ && QThread::currentThread() == thread() && inputHook_(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The exception stops here instead of unwinding through Qt's dispatch, and the event
        // counts as unhandled.
        HandleException(std::current_exception(), receiver);
        return false;
    }
}

void Application::HandleException(std::exception_ptr error, QObject* /*sender*/) {
    // A widget keeping the mouse grab would get the clicks meant for the error box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    try {
        // The catch order matters: EAbort derives from common::Exception, which derives from
        // std::exception.
        std::rethrow_exception(error);
    } catch (const common::EAbort&) {
        // The silent kind: nothing is shown.
    } catch (const common::Exception& e) {
        ShowException(e.Message());
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown exception");
    }
}

void Application::ShowException(const std::string& message) {
    ShowErrorBox(Title, ErrorBoxText(message));
}

int Application::Run() {
    // If Terminate came before Run, the window is never shown and the loop is skipped. Resetting
    // the flag lets a later Run work.
    if (mainForm_ != nullptr && !terminated_) {
        switch (showCommand_) {
        case ShowCommand::Maximized:
            mainForm_->showMaximized();
            break;
        case ShowCommand::MinimizedNoActivate:
            mainForm_->showMinimized();
            break;
        case ShowCommand::Normal:
            mainForm_->show();
            break;
        }
        exec();
    }
    DestroyForms();
    terminated_ = false;
    return 0;
}

void Application::EndNow() {
    DestroyForms();
    // std::_Exit runs no atexit handlers or static destructors, so every output stream is flushed
    // by hand first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void Application::Terminate() {
    // The flag records the request for a Run whose loop has not started yet.
    terminated_ = true;
    quit();
}

bool RunHandler(QObject* sender, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        if (theApplication == nullptr)
            throw; // no application to report to: let the caller see it
        theApplication->HandleException(std::current_exception(), sender);
        return false;
    }
}

void ShowMessage(const std::string& text) {
    ShowInformationBox(theApplication != nullptr ? theApplication->Title : std::string(), text);
}
