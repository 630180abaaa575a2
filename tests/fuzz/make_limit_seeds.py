#!/usr/bin/env python3
"""Writes the fuzz seeds that stand at each limit of the reader and the preset loader and
one past it, so that mutations start there: a fuzzer grows its inputs only slowly from
small seeds and would not reach a limit of tens of thousands of nodes on its own.

The limits are those of processor/StateXml.h and processor/PresetFiles.h. Run it again
after changing one of them: python3 tests/fuzz/make_limit_seeds.py
"""

import pathlib
import struct

MAX_DEPTH = 32
MAX_NODES = 10000
MAX_ATTRIBUTES = 256
MAX_PRESET_FILE_SIZE = 1 << 20

SEEDS = pathlib.Path(__file__).resolve().parent / "seeds"

OWN_ATTRIBUTES = ' Preset="Edge" FirstLoad="0" WindowSize="777"'
PARAMS = "".join(f'<PARAM id="{i}" value="{v}"/>'
                 for i, v in (("bits", "1.4"), ("env", "0.0"), ("mix", "100.0"), ("range", "85.0"), ("sRate", "5516.0")))
OWN_NODES = 1 + 3 + 5 * 3


def attributes(count):
    return "".join(f' a{i}=""' for i in range(count))


def state(content):
    return f'<Krelmox{OWN_ATTRIBUTES}>{PARAMS}{content}</Krelmox>'


# Each document at past = 0 stands at its limit, at past = 1 one past it; the element
# that crosses is empty, as in the host crash that expat's late end report caused.
def nodes_crossed_by_attributes(past):
    """No element may carry enough attributes to cross the node limit alone, so children
    as wide as allowed come first."""
    room, widest = MAX_NODES - OWN_NODES, 1 + MAX_ATTRIBUTES
    count = (room - 1) // widest
    return state(f"<x{attributes(MAX_ATTRIBUTES)}/>" * count + f"<y{attributes(room - count * widest - 1 + past)}/>")


DOCUMENTS = {
    "attributes-root": lambda past: f"<Krelmox{OWN_ATTRIBUTES}{attributes(MAX_ATTRIBUTES - 3 + past)}/>",
    "attributes-child": lambda past: state(f"<x{attributes(MAX_ATTRIBUTES + past)}/>"),
    "nodes-child-attributes": nodes_crossed_by_attributes,
    "nodes-children": lambda past: state("<x/>" * (MAX_NODES - OWN_NODES + past)),
    "depth": lambda past: state("<a>" * (MAX_DEPTH - 2 + past) + "<a/>" + "</a>" * (MAX_DEPTH - 2 + past)),
    # Without its window size the written state gains one node.
    "nodes-when-written": lambda past: f'<Krelmox Preset="Edge" FirstLoad="0">{PARAMS}'
                                       + "<x/>" * (MAX_NODES - OWN_NODES + past) + "</Krelmox>",
    # Written, a root of foreign attributes gains the state's own three, and a PARAM
    # without a value gains one.
    "attributes-root-when-written": lambda past: f"<Krelmox{attributes(MAX_ATTRIBUTES - 3 + past)}>{PARAMS}</Krelmox>",
    "attributes-param-when-written": lambda past: state("").replace('<PARAM id="bits" value="1.4"/>',
                                                                    f'<PARAM id="bits"{attributes(MAX_ATTRIBUTES - 2 + past)}/>'),
}


def state_block(text):
    data = text.encode()
    return b"VC2!" + struct.pack("<i", len(data)) + data + b"\0"


def preset_input(content, name=b"Edge"):
    """The preset target's input: the name's length, the name, the file's content."""
    return bytes([len(name)]) + name + content


def main():
    for past, edge in ((0, "at-limit"), (1, "past-limit")):
        for what, document in DOCUMENTS.items():
            text = document(past)
            (SEEDS / "state" / f"limit-{what}-{edge}").write_bytes(state_block(text))
            (SEEDS / "preset" / f"limit-{what}-{edge}").write_bytes(preset_input(text.encode()))

        padded = state("").encode().ljust(MAX_PRESET_FILE_SIZE + past, b" ")
        (SEEDS / "preset" / f"limit-file-size-{edge}").write_bytes(preset_input(padded))


if __name__ == "__main__":
    main()
