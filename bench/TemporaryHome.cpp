/*
 * Points HOME at a fresh, uniquely named temporary folder while the object lives, then restores
 * HOME and deletes the folder.
 */
#include "TemporaryHome.h"

#include <cstdlib>

TemporaryHome::TemporaryHome()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ZorvaneBench", {}))
{
    if (const auto* home = std::getenv ("HOME"))
        previous = home;

    folder.createDirectory();
    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    // A HOME that was set but empty is also left unset here.
    if (previous.isNotEmpty())
        ::setenv ("HOME", previous.toRawUTF8(), 1);
    else
        ::unsetenv ("HOME");

    folder.deleteRecursively();
}
