// The program's start-up from the process's first step to the end of its message loop, and the exit code it
// returns. The windows and the personalisation reach it through the steps below, so that the sequence and
// its exit codes stand on their own.
#pragma once

#include "programming/CommandLine.h"

#include <cstdint>
#include <exception>
#include <functional>

// The last programming run's result, the process's exit code at a normal end: 0 when nothing was programmed
// or the run succeeded, 1 when it failed or was aborted.
extern std::int16_t LastRunResult;

struct TStartupSteps {
    // The operating system check; false shows the warning and ends with 0.
    std::function<bool()> IsSupportedSystem;
    std::function<void(const AnsiString& text)> ShowSystemWarning;
    // Reads the personalisation file whole; false when it is missing or unreadable.
    std::function<bool(const AnsiString& path)> ReadPersonalisation;
    // Shows a start-up message in the program's message box.
    std::function<void(const AnsiString& text)> ShowMessage;
    // Selects brand, country and language; false when no brand can be selected.
    std::function<bool()> Personalise;
    // Creates the windows and hands them the options.
    std::function<void(const TCommandLineOptions& options)> CreateWindows;
    // Runs until the main window has closed.
    std::function<void()> RunMessageLoop;
    // Shows an exception that left the start-up steps.
    std::function<void(const std::exception& error)> ShowException;
};

// Runs the steps in order and answers the exit code: 0 after the system warning, 1 when the personalisation
// cannot be read or no brand is selected, 1 when an exception leaves the steps, else LastRunResult.
int RunStartup(const std::vector<AnsiString>& args, const AnsiString& programFolder,
               const TStartupSteps& steps);
