#pragma once

#include "text/wide_text.h"

// The kit's texts are code page 936 bytes; the Windows controls take UTF-16.
namespace zandrel::ui {

using text::kTextCodePage;
using text::Narrow;
using text::Widen;

}  // namespace zandrel::ui
