#pragma once

// Marks of the start-up's steps, for bench/whole-process.sh with MARKS=1: a build with
// ZANDREL_STARTUP_MARKS (the bench's zandrel_marked.exe) records when each step ends and, once the
// first frame is painted, appends them to the file that ZANDREL_STARTUP_MARKS_FILE names. In the
// program itself the calls are empty and cost nothing.
namespace zandrel::app {

#ifdef ZANDREL_STARTUP_MARKS
// Records that the step `step` (a literal) ends now.
void MarkStartupStep(const char* step);
// Paints what is waiting to be painted, records the end of the first frame and writes the marks.
void WriteStartupMarks();
#else
inline void MarkStartupStep(const char*) {}
inline void WriteStartupMarks() {}
#endif

}  // namespace zandrel::app
