#pragma once

namespace cascalux::ui {

// A screen that wants a say when the user asks to go back implements this next to QWidget.
// NavigationStack::pop() asks it first; returning false keeps the screen (it may then ask the
// user and leave by itself, e.g. with NavigationStack::replaceAll()).
class BackInterceptor {
public:
    virtual ~BackInterceptor() = default;
    virtual bool allowBack() = 0;

protected:
    BackInterceptor() = default;
    BackInterceptor(const BackInterceptor&) = default;
    BackInterceptor& operator=(const BackInterceptor&) = default;
};

} // namespace cascalux::ui
