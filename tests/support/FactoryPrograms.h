#pragma once

/** The eleven factory programs a host must list, in program order. Written out here
    rather than taken from the plug-in, so a wrong list in the plug-in fails the tests. */
namespace FactoryPrograms
{
    inline const char* const names[] = {
        "Init",
        "10-bit Commandments",
        "Crisp Haremonics",
        "Cyber Hop",
        "Eggsorcism",
        "Holy Crunch",
        "Hop-ocalypse",
        "Parallel Saviour Squash",
        "Passoverride",
        "Resurreggtion",
        "Vintage Sampler Eggulator",
    };
}
