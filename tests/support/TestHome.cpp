#include "TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TestHome::TestHome()
{
    auto pattern = (std::filesystem::temp_directory_path() / "zorvane-home-XXXXXX").string();

    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary home folder");

    folder = pattern;
    setenv ("HOME", folder.c_str(), 1);

    // JUCE resolves the XDG folders from HOME alone; make sure nothing else leaks in.
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_DOCUMENTS_DIR");
}

TestHome::~TestHome()
{
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
}
