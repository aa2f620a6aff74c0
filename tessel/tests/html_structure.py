# Reads pages as a browser's tokenizer would (Python's html.parser, iso-8859-1) and prints its structure as JSON:
# every start tag with its attributes (names and decoded values), every end tag, the title's text and each
# script's text. Two pages with the same tags and attribute names have the same structure.
import json
import sys
from html.parser import HTMLParser


class Structure(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags, self.scripts, self.title, self.texts = [], [], "", []
        self._in = None

    def handle_starttag(self, tag, attrs):
        self.tags.append(["start", tag, [[n, v] for n, v in attrs]])
        self._in = tag

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        self.tags.append(["end", tag, []])
        self._in = None

    def handle_data(self, data):
        if self._in == "script":
            self.scripts.append(data)
        elif self._in == "title":
            self.title += data
        elif data.strip():
            self.texts.append(data.strip())


out = []
for name in sys.argv[1:]:
    page = Structure()
    with open(name, encoding="iso-8859-1", newline="") as f:
        page.feed(f.read())
    page.close()
    out.append({"tags": page.tags, "scripts": page.scripts, "title": page.title, "texts": page.texts})
json.dump(out, sys.stdout)
