// The application object: title, main window, event loop and the two boxes
// through which the system speaks to the user.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The show command the process was started with; on this platform the
// options --maximized and --minimized stand for the commands 3 and 7.
enum class ShowCommand { Normal = 1, Maximized = 3, MinimizedNoActivate = 7 };
ShowCommand ShowCommandFromArguments(const QStringList& arguments);

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    void Initialize();
    std::string Title; // 8-bit Windows-1252 text

    // Qt's own texts (the boxes' buttons) in the locale's language, when the
    // platform has them (Debian: qt6-translations-l10n); otherwise English.
    void LoadQtTranslations(const QLocale& locale);

    // Constructs the window, stores it in `reference`, runs its creation
    // handler under a catch-all of its own (an error is shown before the
    // window is), then makes it the main window if there is none yet.
    // `reference` (the window's global) is cleared when the window is destroyed.
    template <class TForm, class TReference> void CreateForm(TReference*& reference);

    // Sends every exception that escapes an event handler to HandleException.
    bool notify(QObject* receiver, QEvent* event) override;

    // Sees the user-interface thread's events before anything else and takes
    // those it returns true for: how a window holds its input while a call
    // runs. Not an application event filter: Qt walks that list by position,
    // so a filter installed from inside a handler that another filter runs
    // shifts the list under it, and the same event reaches that filter twice.
    using InputHook = std::function<bool(QObject* receiver, QEvent* event)>;
    void SetInputHook(InputHook hook) { inputHook_ = std::move(hook); }
    void HandleException(std::exception_ptr error, QObject* sender);
    void ShowException(const std::string& message);

    // Shows the main window as the show command says, runs the event loop
    // until Terminate, then destroys the windows. Always returns 0.
    int Run();
    void Terminate();
    // The session is ending and the process with it: the windows are
    // destroyed now (the connection detaches) and the process exits with 0.
    [[noreturn]] void EndNow();

    QWidget* MainForm() const { return mainForm_; }
    ::ShowCommand ShowCommand() const { return showCommand_; }
    void SetShowCommand(::ShowCommand command) { showCommand_ = command; }

private:
    void AddForm(QWidget* form, std::function<void()> clearReference);
    void DestroyForms();

    InputHook inputHook_;
    QTranslator* qtTranslator_ = nullptr;
    ::ShowCommand showCommand_ = ShowCommand::Normal;
    bool terminated_ = false;
    QPointer<QWidget> mainForm_;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> forms_;
};

extern Application* theApplication;

// Runs one event handler: an exception escaping it goes to the application's
// HandleException and never unwinds through Qt. Returns false when one did.
bool RunHandler(QObject* sender, const std::function<void()>& handler);

// The information message box: caption the application title, no icon, "OK".
void ShowMessage(const std::string& text);

template <class TForm, class TReference> void Application::CreateForm(TReference*& reference) {
    auto* form = new TForm();
    reference = form;
    RunHandler(form, [form] { form->FormCreate(); });
    AddForm(form, [&reference] { reference = nullptr; });
}
