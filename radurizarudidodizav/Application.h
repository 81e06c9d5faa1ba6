// The application object: title, main window, event loop and the two boxes
// through which the system speaks to the user.
#pragma once

#include <QApplication>
#include <exception>
#include <string>

class QWidget;

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    void Initialize();
    std::string Title;  // 8-bit Windows-1252 text

    // Sends every exception that escapes an event handler to HandleException.
    bool notify(QObject* receiver, QEvent* event) override;
    void HandleException(std::exception_ptr error, QObject* sender);
    void ShowException(const std::string& message);

    int Run();
    void Terminate();
};

extern Application* theApplication;

// The information message box: caption the application title, no icon, "OK".
void ShowMessage(const std::string& text);
