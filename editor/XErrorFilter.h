#pragma once

/** Keeps the X errors of the plug-in's own windows away from the host.

    JUCE talks to the X server over a connection of its own, and installs an error handler
    only in stand-alone applications: inside a plug-in, an error on that connection, such
    as a query about a window the host has just destroyed, reaches the host's handler, and
    GTK's ends the process. While one of these objects exists, errors on JUCE's connection
    are ignored, as JUCE does in its applications, and every other error goes on to the
    handler that was in place before.

    Share one installation through juce::SharedResourcePointer, and create and destroy it on
    the message thread (or with the message manager locked). It removes itself only while
    it is still the current handler: one installed after it stays, and so does the filter
    beneath it, which a new installation then leaves where it is.

    Does nothing outside Linux and BSD, and where JUCE has no X connection.
*/
class XErrorFilter
{
public:
    XErrorFilter();
    ~XErrorFilter();

    XErrorFilter (const XErrorFilter&) = delete;
    XErrorFilter& operator= (const XErrorFilter&) = delete;
};
