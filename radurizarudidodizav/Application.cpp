/*
 * Constructs the QApplication and records it in theApplication; Run enters Qt's event loop and
 * returns its exit code, Terminate asks that loop to quit, and notify hands each event to
 * QApplication::notify.
 */
#include "radurizarudidodizav/Application.h"

// Placeholder until the shell is built.
Application* theApplication = nullptr;
Application::Application(int& argc, char** argv) : QApplication(argc, argv) { theApplication = this; }
void Application::Initialize() {}
bool Application::notify(QObject* receiver, QEvent* event) { return QApplication::notify(receiver, event); }
void Application::HandleException(std::exception_ptr, QObject*) {}
void Application::ShowException(const std::string&) {}
int Application::Run() { return exec(); }
void Application::Terminate() { quit(); }
void ShowMessage(const std::string&) {}
