// X errors of the plug-in's windows never reach the host's error handler, which in a GTK
// host ends the process; errors on the host's own connection still do.

#include "EditorTestKit.h"
#include "support/Watchdog.h"
#include "support/XErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace EditorTestKit;

namespace
{
    /** A processor with its editor on screen. A host may make the editor inside a trap:
        a handler of its own that it puts back once the call has returned. */
    struct Instance
    {
        enum Made { directly, insideATrap };

        explicit Instance (Made made = directly) { open (made); }
        ~Instance() { close(); }

        void open (Made made = directly)
        {
            {
                std::optional<XErrors::Handler> trap;

                if (made == insideATrap)
                    trap.emplace (XErrors::Handler::Kind::trap);

                editor = openEditor (processor);
            }

            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        void close()
        {
            if (editor != nullptr)
                closeEditor (processor, editor);
        }

        KrelmoxAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    bool isQueryOfDestroyedWindow (const XErrors::Error& error, const void* connection)
    {
        return error.connection == connection && error.code == XErrors::badWindow
            && error.request == XErrors::queryTreeRequest;
    }

    /** Whether the host's handler is given an error on its own connection once, and one
        on JUCE's connection once where the plug-in's errors are to reach it too (once no
        instance is left) and never otherwise. */
    void expectTheHostsHandlerGets (const XErrors::Handler& host, bool pluginsErrorsToo)
    {
        const auto seenBefore = host.errors().size();
        XErrors::causeBadWindowOnJuceConnection();

        if (pluginsErrorsToo)
        {
            ASSERT_EQ (host.errors().size(), seenBefore + 1) << "an error on the plug-in's connection did not reach the host once";
            EXPECT_TRUE (isQueryOfDestroyedWindow (host.errors().back(), XErrors::juceConnection()));
        }
        else
        {
            EXPECT_EQ (host.errors().size(), seenBefore) << "an error on the plug-in's connection reached the host";
        }

        const auto seenAfterPlugin = host.errors().size();
        const auto* hostConnection = XErrors::causeBadWindowOnAnotherConnection();
        ASSERT_NE (hostConnection, nullptr);
        ASSERT_EQ (host.errors().size(), seenAfterPlugin + 1) << "an error on the host's connection did not reach its handler once";
        EXPECT_TRUE (isQueryOfDestroyedWindow (host.errors().back(), hostConnection));
    }

    void expectOnlyTheHostsErrorsReachIt (const XErrors::Handler& host) { expectTheHostsHandlerGets (host, false); }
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
    expectTheHostsHandlerGets (host, true);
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

TEST (XErrorFilter, WhateverHandlersAHostInstallsAndPutsBackTheHostGetsEachOfItsErrorsOnceAndNoneOfThePlugins)
{
    enum Step
    {
        openEditor,
        openEditorInsideATrap,  // a handler of the host's around the call, put back after it
        closeEditor,
        installPassingOn,       // a later library's, passing every error on to the plug-in's
        putBackPassingOn,       // which then puts back the handler it found
        destroyInstance
    };

    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        bool pluginsErrorsKept;
    };

    const Case cases[] = {
        { "a handler put back around the first editor, then a new editor of the same instance",
          { openEditorInsideATrap, closeEditor, openEditor }, true },
        { "a later handler that passes errors on, then a new editor",
          { openEditor, installPassingOn, closeEditor, openEditor }, true },
        { "a later handler that passes errors on, then a new editor, then the later handler put back",
          { openEditor, installPassingOn, closeEditor, openEditor, putBackPassingOn }, true },
        { "the last instance destroyed beneath a later handler, then a new instance's editor",
          { openEditor, installPassingOn, destroyInstance, openEditor }, true },
        { "the last instance destroyed while a later handler is current, which then puts back what it found",
          { openEditor, installPassingOn, destroyInstance, putBackPassingOn }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const Watchdog watchdog (std::string ("an error went round between handlers: ") + c.what, 60);

        XErrors::Handler host (XErrors::Handler::Kind::recording);
        std::optional<XErrors::Handler> later;
        std::unique_ptr<Instance> instance;

        for (const auto step : c.steps)
        {
            switch (step)
            {
                case openEditor:
                case openEditorInsideATrap:
                {
                    const auto made = step == openEditor ? Instance::directly : Instance::insideATrap;

                    if (instance == nullptr)
                        instance = std::make_unique<Instance> (made);
                    else
                        instance->open (made);

                    break;
                }

                case closeEditor:       instance->close(); break;
                case installPassingOn:  later.emplace (XErrors::Handler::Kind::passingOn); break;
                case putBackPassingOn:  later.reset(); break;
                case destroyInstance:
                    instance.reset();
                    EXPECT_TRUE (! later.has_value() || later->isCurrent()) << "the plug-in took out a handler installed after it";
                    break;
            }
        }

        expectTheHostsHandlerGets (host, ! c.pluginsErrorsKept);
    }
}
