// The program's main function: the application object, the personalisation and the message box, the
// start-up sequence with the command line, the windows, the message loop, and the exit code.
#pragma once

int KestrovaneMain(int Argc, char** Argv);
