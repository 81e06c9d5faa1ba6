// The main() of a Qt Test of the window or the shell: the test object runs
// inside the program's own Application, with its title set, offscreen unless
// a platform is named.
#pragma once

#include "app/Application.h"

#include <QtTest>

#include <cstdio>
#include <exception>

template <class TTest> int RunApplicationTest(int argc, char** argv, const char* title) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
    // Offscreen on Windows reads fonts from a folder, and Wine hands no QT_*
    // variable to a Windows program: the folder comes under another name.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !qEnvironmentVariableIsEmpty("TALVORA_TEST_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", qgetenv("TALVORA_TEST_FONTDIR"));
#endif
    Application application(argc, argv);
    application.Initialize();
    application.Title = title;
    TTest test;
    // Qt Test reports an exception out of a test function and throws it on: a
    // failed run, not an abort that hides which tests ran.
    try {
        return QTest::qExec(&test, argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FAIL!  : uncaught exception: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "FAIL!  : uncaught exception\n");
    }
    return 1;
}
