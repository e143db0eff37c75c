// A shared library with each fault the binary check exists for: it exports a
// symbol of its own, needs libstdc++ and asks for glibc 2.36 (arc4random).
#include <cstdlib>
#include <string>

__attribute__ ((visibility ("default"))) std::string gravelinLeakyName (const char* prefix)
{
    return std::string (prefix) + std::to_string (arc4random());
}
