#include "support/property_services_recorder.h"

// The SDK's identifiers are defined here, from its own header: they are what the program's
// calls are checked against.
#include <initguid.h>

#include <oleacc.h>

#include <string>
#include <utility>

namespace zandrel::test_support {
namespace {

// UI Automation's LiveSetting property, as Microsoft publishes it (LiveSetting_Property_GUID).
constexpr GUID kLiveSettingProperty = {0xc12bcd8e,
                                       0x2a8e,
                                       0x4950,
                                       {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};

std::wstring Signed(DWORD value) {
    return std::to_wstring(static_cast<LONG>(value));
}

std::wstring PropertyWord(const GUID& property) {
    if (IsEqualGUID(property, PROPID_ACC_NAME)) {
        return L"Name";
    }
    if (IsEqualGUID(property, PROPID_ACC_DESCRIPTION)) {
        return L"Description";
    }
    if (IsEqualGUID(property, kLiveSettingProperty)) {
        return L"LiveSetting";
    }
    wchar_t text[40] = {};
    ::StringFromGUID2(property, text, 40);
    return text;
}

std::wstring Element(HWND window, DWORD object, DWORD child) {
    return WindowWord(window) + L" " + Signed(object) + L" " + Signed(child);
}

// The reference count of one COM object, which goes at its last Release.
template <typename Interface>
class Counted : public Interface {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = IsEqualIID(id, IID_IUnknown) || Offers(id) ? this : nullptr;
        if (*object == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  protected:
    virtual ~Counted() = default;
    [[nodiscard]] virtual bool Offers(REFIID id) const = 0;

  private:
    ULONG references = 1;
};

class RecordingServices final : public Counted<IAccPropServices> {
  public:
    explicit RecordingServices(CallRecord sink) : record(std::move(sink)) {}

    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND window,
                                             DWORD object,
                                             DWORD child,
                                             MSAAPROPID property,
                                             LPCWSTR text) override {
        return Write(L"SetHwndPropStr " + Element(window, object, child) + L" " +
                     PropertyWord(property) + L" " + (text != nullptr ? text : L"(null)"));
    }
    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND window,
                                          DWORD object,
                                          DWORD child,
                                          MSAAPROPID property,
                                          VARIANT value) override {
        const std::wstring shown = value.vt == VT_I4 ? L"VT_I4 " + std::to_wstring(value.lVal)
                                                     : L"VT " + std::to_wstring(value.vt);
        return Write(L"SetHwndProp " + Element(window, object, child) + L" " +
                     PropertyWord(property) + L" " + shown);
    }
    HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND window,
                                             DWORD object,
                                             DWORD child,
                                             const MSAAPROPID* properties,
                                             int count) override {
        std::wstring line = L"ClearHwndProps " + Element(window, object, child);
        for (int i = 0; properties != nullptr && i < count; ++i) {
            line += L" " + PropertyWord(properties[i]);
        }
        return Write(line);
    }

    HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
        return Write(L"SetPropValue");
    }
    HRESULT STDMETHODCALLTYPE
    SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
        return Write(L"SetPropServer");
    }
    HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
        return Write(L"ClearProps");
    }
    HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND,
                                                DWORD,
                                                DWORD,
                                                const MSAAPROPID*,
                                                int,
                                                IAccPropServer*,
                                                AnnoScope) override {
        return Write(L"SetHwndPropServer");
    }
    HRESULT STDMETHODCALLTYPE
    ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override {
        return Write(L"ComposeHwndIdentityString");
    }
    HRESULT STDMETHODCALLTYPE
    DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override {
        return Write(L"DecomposeHwndIdentityString");
    }
    HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
        return Write(L"SetHmenuProp");
    }
    HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
        return Write(L"SetHmenuPropStr");
    }
    HRESULT STDMETHODCALLTYPE
    SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
        return Write(L"SetHmenuPropServer");
    }
    HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
        return Write(L"ClearHmenuProps");
    }
    HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
        return Write(L"ComposeHmenuIdentityString");
    }
    HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*,
                                                           DWORD,
                                                           HMENU*,
                                                           DWORD*) override {
        return Write(L"DecomposeHmenuIdentityString");
    }

  private:
    [[nodiscard]] bool Offers(REFIID id) const override {
        return IsEqualIID(id, IID_IAccPropServices);
    }
    HRESULT Write(const std::wstring& line) const {
        record(line);
        return S_OK;
    }

    CallRecord record;
};

class Factory final : public Counted<IClassFactory> {
  public:
    explicit Factory(CallRecord sink) : record(std::move(sink)) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        auto* made = new RecordingServices(record);
        const HRESULT result = made->QueryInterface(id, object);
        made->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  private:
    [[nodiscard]] bool Offers(REFIID id) const override {
        return IsEqualIID(id, IID_IClassFactory);
    }

    CallRecord record;
};

}  // namespace

IClassFactory* NewPropertyServicesFactory(CallRecord record) {
    return new Factory(std::move(record));
}

}  // namespace zandrel::test_support
