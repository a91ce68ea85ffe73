// The program's own std::terminate handler, in place of libstdc++'s verbose one. That one
// writes the name of the exception's type to stderr, which a GUI program does not have, and
// brings the C++ demangler (about 46 KiB) into the program to do it. Both end in abort().
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx
