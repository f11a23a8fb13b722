#pragma once

class QApplication;

// The program from start to end: the modules' start-up in their order, the windows, the message
// loop, the orderly stop and the modules' clean-up in reverse order. Returns the exit code
// (0 on every orderly path).
int runProgram(QApplication& app);

// The windows and the message loop, between the modules' start-up and clean-up.
int runStartupSequence(QApplication& app);
