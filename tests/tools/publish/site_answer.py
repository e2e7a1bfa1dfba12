"""Reading an answer document the publishing tool wrote."""

import xml.etree.ElementTree as ElementTree


def parse_answer(raw):
    """An answer in code page 949 (expat reads no multi-byte code page)."""
    declaration, _, document = raw.decode("cp949").partition("?>")
    if declaration != '<?xml version="1.0" encoding="euc-kr"':
        raise ValueError("unexpected declaration %r" % declaration)
    return ElementTree.fromstring(document)
