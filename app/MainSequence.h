#pragma once

class QApplication;

// The program from start to end: windows built in order, the message loop, the orderly stop.
// Returns the exit code (0 on every orderly path).
int RunMainSequence(QApplication& app);
