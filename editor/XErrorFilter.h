#pragma once

/** Keeps the X errors of the plug-in's own windows away from the host.

    JUCE talks to the X server over a connection of its own, and installs an error handler
    only in stand-alone applications: inside a plug-in, an error on that connection, such
    as a query about a window the host has just destroyed, reaches the host's handler, and
    GTK's ends the process. While one of these objects exists, errors on JUCE's connection
    are ignored, as JUCE does in its applications, and every other error goes on to the
    handler that was in place before.

    Hosts juggle handlers around their calls into a plug-in, so the filter is put back on
    top whenever an editor is made. An error passed on that comes back into the filter
    (from a handler installed above an earlier installation of it) goes one installation
    further down, never round again. Once the filter has been in X's chain, its module
    stays loaded for the rest of the process: a handler can still lead to it after the
    last instance, and the host may then close the module.

    Share one object through juce::SharedResourcePointer, and create, use and destroy it
    on the message thread (or with the message manager locked). When it goes, it takes
    itself out only while it is the current handler; beneath a handler installed after
    it, it stays and passes everything on.

    Does nothing outside Linux and BSD, and where JUCE has no X connection.
*/
class XErrorFilter
{
public:
    XErrorFilter() = default;
    ~XErrorFilter();

    /** Makes the filter X's current handler, installing it on top again where something
        else has taken that place, and takes JUCE's connection as it is now. Called
        whenever an editor is made. */
    void putOnTop();

    XErrorFilter (const XErrorFilter&) = delete;
    XErrorFilter& operator= (const XErrorFilter&) = delete;
};
