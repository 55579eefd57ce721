#include "programming/ProgrammingHost.h"

TProgrammingHost* frmMain = nullptr;

void TProgrammingHost::CloseKernelFile() {
    if (KernelFile)
        std::fclose(KernelFile);
    KernelFile = nullptr;
}
