// The plug-in's windows inside a host whose X error handler ends the process on any error,
// as GTK hosts such as Ardour do: the plug-in keeps the errors of its own connection, on
// which a bare X server without a window manager refuses some of its property requests.

#include "HostedZorvane.h"
#include "support/XErrors.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
    /** What the host's handler was given of connections other than the host's own. */
    std::vector<XErrors::Error> errorsOfOthers (const XErrors::Handler& host)
    {
        std::vector<XErrors::Error> others;

        for (const auto& error : host.errors())
            if (error.connection != XErrors::juceConnection())
                others.push_back (error);

        return others;
    }

    /** Whether the process has the shared library loaded, without loading it. */
    bool isLoaded (const juce::String& path)
    {
        auto* handle = dlopen (path.toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);

        if (handle == nullptr)
            return false;

        dlclose (handle);
        return true;
    }
}

TEST (HostXErrors, OpeningAndClosingEditorsGivesTheHostsHandlerNoErrorOfThePlugins)
{
    HostedZorvane zorvane;
    XErrors::Handler host (XErrors::Handler::Kind::recording);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        auto plugin = zorvane.createInstance();
        auto editor = HostedZorvane::openEditor (*plugin);
        editor.reset();
        editor = HostedZorvane::openEditor (*plugin);
        editor.reset();
        plugin.reset();

        EXPECT_TRUE (errorsOfOthers (host).empty()) << errorsOfOthers (host).size() << " errors";
        EXPECT_TRUE (host.isCurrent()) << "the plug-in did not give the host its handler back";
    }

    // Two instances, the first one closed while the second one's editor stays open.
    auto first = zorvane.createInstance();
    auto second = zorvane.createInstance();
    auto firstEditor = HostedZorvane::openEditor (*first);
    auto secondEditor = HostedZorvane::openEditor (*second);
    firstEditor.reset();
    first.reset();
    secondEditor.reset();
    secondEditor = HostedZorvane::openEditor (*second);
    secondEditor.reset();
    second.reset();

    EXPECT_TRUE (errorsOfOthers (host).empty()) << errorsOfOthers (host).size() << " errors";
    EXPECT_TRUE (host.isCurrent());
}

TEST (HostXErrors, AModuleClosedWhileAHandlerStillLeadsToThePluginsStaysLoaded)
{
    HostedZorvane zorvane;
    XErrors::Handler host (XErrors::Handler::Kind::recording);

    {
        auto plugin = zorvane.createInstance();
        auto editor = HostedZorvane::openEditor (*plugin);
        XErrors::Handler later (XErrors::Handler::Kind::passingOn);
        editor.reset();
        plugin.reset();
        // Puts back what it found: the plug-in's handler, in the module.
    }

    const auto library = HostedZorvane::library();
    ASSERT_TRUE (isLoaded (library));

    // The host closes the module after its last instance: every reference to it goes.
    auto* handle = dlopen (library.toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE (handle, nullptr);

    for (int i = 0; i < 16 && isLoaded (library); ++i)
        dlclose (handle);

    ASSERT_TRUE (isLoaded (library)) << "the module was unloaded while X could still call into it";

    const auto seenBefore = host.errors().size();
    const auto* hostConnection = XErrors::causeBadWindowOnAnotherConnection();
    ASSERT_NE (hostConnection, nullptr);
    ASSERT_EQ (host.errors().size(), seenBefore + 1);
    EXPECT_EQ (host.errors().back().connection, hostConnection);
}
