#include "support/unendable_process.h"

#include <aclapi.h>
#include <sddl.h>

namespace zandrel::test_support {

bool DenyTermination(HANDLE process) {
    // D:P(A;;0x00101000;;;WD): a protected DACL, one entry for Everyone with SYNCHRONIZE
    // (0x00100000) and PROCESS_QUERY_LIMITED_INFORMATION (0x1000).
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:P(A;;0x00101000;;;WD)", SDDL_REVISION_1, &descriptor, nullptr)) {
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    bool set = false;
    if (::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present) {
        set = ::SetSecurityInfo(process, SE_KERNEL_OBJECT,
                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    }
    ::LocalFree(descriptor);
    return set;
}

}  // namespace zandrel::test_support
