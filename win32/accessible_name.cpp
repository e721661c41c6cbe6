#include "accessible_name.h"

namespace t9l53::win32 {
namespace {

// oleacc.h's identifiers, here so that nothing but ole32.dll is linked for them.
constexpr CLSID kAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr MSAAPROPID kNameProperty = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};

}  // namespace

void AccessibleNames::Name(HWND control, const wchar_t* name) {
    given_[control] = name;
    if (services_ == nullptr &&
        FAILED(CoCreateInstance(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIAccPropServices,
                                reinterpret_cast<void**>(&services_)))) {
        services_ = nullptr;
        return;
    }
    if (SUCCEEDED(services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                            kNameProperty, name))) {
        named_.push_back(control);
    }
}

std::wstring AccessibleNames::Given(HWND control) const {
    const auto found = given_.find(control);
    return found == given_.end() ? std::wstring() : found->second;
}

void AccessibleNames::Clear() {
    given_.clear();
    if (services_ == nullptr) {
        return;
    }
    for (const HWND control : named_) {
        services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                  &kNameProperty, 1);
    }
    named_.clear();
    services_->Release();
    services_ = nullptr;
}

}  // namespace t9l53::win32
