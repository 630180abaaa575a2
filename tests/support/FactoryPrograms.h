#pragma once

/** The eleven factory programs a host must list, in program order, with the values each
    one sets in parameter units. Written out here rather than taken from the plug-in, so
    a wrong list in the plug-in fails the tests. */
namespace FactoryPrograms
{
    struct Program
    {
        const char* name;
        float bits, env, mix, range, sRate;
    };

    inline const Program programs[] = {
        { "Init", 16.0f, 0.0f, 100.0f, 0.0f, 48000.0f },
        { "10-bit Commandments", 10.0f, 50.0f, 80.0f, 100.0f, 5000.0f },
        { "Crisp Haremonics", 4.0f, 5.0f, 100.0f, 50.0f, 2800.0f },
        { "Cyber Hop", 16.0f, 50.0f, 75.0f, 50.0f, 1000.0f },
        { "Eggsorcism", 6.6f, 25.0f, 100.0f, 100.0f, 6666.0f },
        { "Holy Crunch", 1.4f, 0.0f, 100.0f, 85.0f, 5516.0f },
        { "Hop-ocalypse", 1.0f, 0.0f, 100.0f, 100.0f, 10000.0f },
        { "Parallel Saviour Squash", 1.3f, 100.0f, 50.0f, 100.0f, 48000.0f },
        { "Passoverride", 1.5f, 0.0f, 100.0f, 50.0f, 18000.0f },
        { "Resurreggtion", 1.8f, 50.0f, 100.0f, 100.0f, 24000.0f },
        { "Vintage Sampler Eggulator", 12.0f, 0.0f, 100.0f, 25.0f, 12000.0f },
    };
}
