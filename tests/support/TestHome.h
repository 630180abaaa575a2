#pragma once

#include <string>

/** Points HOME at a fresh temporary folder for the life of the test process, so no
    test reads or writes the real user's files. Removes the folder again on exit.
*/
class TestHome
{
public:
    TestHome();
    ~TestHome();

    const std::string& path() const { return folder; }

private:
    std::string folder;
};
