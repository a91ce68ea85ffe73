#include "steam/local_time.h"

#include <windows.h>

#include "text/calendar_time.h"

namespace zandrel::steam {

std::string LocalTimeText() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return text::CalendarText(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

}  // namespace zandrel::steam
