// X errors of the plug-in's windows never reach the host's error handler, which in a GTK
// host ends the process; errors on the host's own connection still do.

#include "EditorTestKit.h"
#include "support/Watchdog.h"
#include "support/XErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace EditorTestKit;

namespace
{
    struct Instance
    {
        Instance()
        {
            editor = openEditor (processor);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        ~Instance() { closeEditor (processor, editor); }

        KrelmoxAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    bool isQueryOfDestroyedWindow (const XErrors::Error& error, const void* connection)
    {
        return error.connection == connection && error.code == XErrors::badWindow
            && error.request == XErrors::queryTreeRequest;
    }

    /** Whether the host's handler is given an error on its own connection, and nothing
        of one on JUCE's. */
    void expectOnlyTheHostsErrorsReachIt (const XErrors::Handler& host)
    {
        const auto seenBefore = host.errors().size();
        XErrors::causeBadWindowOnJuceConnection();
        EXPECT_EQ (host.errors().size(), seenBefore) << "an error on the plug-in's connection reached the host";

        const auto seenAfterPlugin = host.errors().size();
        const auto* hostConnection = XErrors::causeBadWindowOnAnotherConnection();
        ASSERT_NE (hostConnection, nullptr);
        ASSERT_EQ (host.errors().size(), seenAfterPlugin + 1) << "an error on the host's connection did not reach its handler";
        EXPECT_TRUE (isQueryOfDestroyedWindow (host.errors().back(), hostConnection));
    }
}

TEST (XErrorFilter, WhileAnInstanceHasHadAnEditorOnlyTheHostsOwnErrorsReachItsHandler)
{
    XErrors::Handler host (XErrors::Handler::Kind::recording);

    {
        KrelmoxAudioProcessor withoutEditor;
        EXPECT_TRUE (host.isCurrent()) << "an instance without an editor replaced the host's handler";
    }

    auto first = std::make_unique<Instance>();
    {
        SCOPED_TRACE ("one editor showing");
        expectOnlyTheHostsErrorsReachIt (host);
    }

    auto second = std::make_unique<Instance>();
    first.reset();
    {
        SCOPED_TRACE ("the first instance gone, the second one's editor showing");
        expectOnlyTheHostsErrorsReachIt (host);
    }

    // A window's last requests come after its editor has gone.
    closeEditor (second->processor, second->editor);
    {
        SCOPED_TRACE ("the second one's editor closed");
        expectOnlyTheHostsErrorsReachIt (host);
    }

    second.reset();
    EXPECT_TRUE (host.isCurrent());

    const auto seenBefore = host.errors().size();
    XErrors::causeBadWindowOnJuceConnection();
    ASSERT_EQ (host.errors().size(), seenBefore + 1);
    EXPECT_TRUE (isQueryOfDestroyedWindow (host.errors().back(), XErrors::juceConnection()));
}

TEST (XErrorFilter, AnInstanceLetGoOnAHostThreadRemovesTheFilterOnTheMessageThread)
{
    XErrors::Handler host (XErrors::Handler::Kind::recording);
    auto instance = std::make_unique<Instance>();
    closeEditor (instance->processor, instance->editor);

    std::atomic<bool> gone { false };
    std::thread hostThread ([&] { instance.reset(); gone = true; });

    // The message thread is busy: the instance waits for it.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_FALSE (gone.load());

    EXPECT_TRUE (MessagePump::runUntil ([&] { return gone.load(); }));
    hostThread.join();
    EXPECT_TRUE (host.isCurrent());
}

TEST (XErrorFilter, AHandlerInstalledOverThePluginsStaysWithThePluginsBeneathIt)
{
    XErrors::Handler host (XErrors::Handler::Kind::recording);
    auto instance = std::make_unique<Instance>();
    XErrors::Handler later (XErrors::Handler::Kind::passingOn);

    instance.reset();
    EXPECT_TRUE (later.isCurrent());

    // Errors still pass through the plug-in's on their way to the host's, also once a new
    // instance has opened an editor: installed again above the later one, it would be
    // given its own errors back without end.
    {
        SCOPED_TRACE ("after the last instance");
        expectOnlyTheHostsErrorsReachIt (host);
    }
    {
        SCOPED_TRACE ("with a new instance's editor open");
        const Watchdog watchdog ("an error passed between two handlers", 60);
        Instance again;
        expectOnlyTheHostsErrorsReachIt (host);
        EXPECT_TRUE (later.isCurrent());
    }

    EXPECT_TRUE (later.isCurrent());
}
