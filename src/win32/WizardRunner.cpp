#include "win32/WizardRunner.h"

#include <commctrl.h>

#include "win32/CDriverSheet.h"
#include "win32/Win32Ui.h"
#include "win32/WizardIds.h"

namespace {

// Inside a host the wizard's controls are those our manifest asks for,
// whatever the host's own manifest says; a program's manifest already
// holds for the whole process.
class CommonControlsContext {
public:
    CommonControlsContext()
    {
        ACTCTXW context = {};
        context.cbSize = sizeof context;
        context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
        context.hModule = OwnModule();
        context.lpResourceName = MAKEINTRESOURCEW(IDR_COMMON_CONTROLS_LIBRARY);
        m_context = CreateActCtxW(&context);
        if (m_context != INVALID_HANDLE_VALUE && !ActivateActCtx(m_context, &m_cookie)) {
            ReleaseActCtx(m_context);
            m_context = INVALID_HANDLE_VALUE;
        }
    }
    ~CommonControlsContext()
    {
        if (m_context == INVALID_HANDLE_VALUE) return;
        DeactivateActCtx(0, m_cookie);
        ReleaseActCtx(m_context);
    }
    CommonControlsContext(const CommonControlsContext&) = delete;
    CommonControlsContext& operator=(const CommonControlsContext&) = delete;

private:
    HANDLE m_context = INVALID_HANDLE_VALUE;
    ULONG_PTR m_cookie = 0;
};

}  // namespace

int RunConversionWizard(HWND parent, HostState& host, const std::string& presetPath)
{
    CommonControlsContext controls;
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    CDriverSheet sheet(host, presetPath);
    return sheet.Run(parent);
}
