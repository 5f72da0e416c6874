// Linked into every fuzz target.

#include <QtGlobal>

// The records log the cause of a failed floor; millions of lines would only
// slow the run down, so the log goes nowhere (its code still runs).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}
