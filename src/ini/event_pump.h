#pragma once

namespace zandrel {

// Dispatches the window messages already waiting, so a window keeps answering during a long
// walk. The portable core only receives it; the UI supplies it. A null pump does nothing.
using EventPump = void (*)();

}  // namespace zandrel
