#pragma once

#include <string>

// The PC's clock, as Steam's log writes it. Windows only.
namespace zandrel::steam {

// The local time now, "YYYY-MM-DD hh:mm:ss".
std::string LocalTimeText();

}  // namespace zandrel::steam
