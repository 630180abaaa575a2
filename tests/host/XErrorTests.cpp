// The plug-in's windows inside a host whose X error handler ends the process on any error,
// as GTK hosts such as Ardour do: the plug-in keeps the errors of its own connection, on
// which a bare X server without a window manager refuses some of its property requests.

#include "HostedZorvane.h"
#include "support/XErrors.h"

#include <gtest/gtest.h>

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
