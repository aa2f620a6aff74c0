// Fixture documents in a few lines: objects of every kind made, filled and registered through the container's
// own API, and the small writers of the byte forms tests put into them (page text, property lists, component
// data, identifier arrays).
#pragma once

#include "document/VekObjects.h"
#include "document/uVekset.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// 8 lower-case hexadecimal digits, as tags and markers write identifiers.
std::string hex(ObjectId id);
// A "<$" tag the way committed page text holds one: the object, a character standing for it, the run's end.
std::string tag(ObjectId id);
// A page text of one body paragraph, ended by its zero byte.
std::string pageText(const std::string &body);
// The primary data of an object as text (empty without).
std::string text(const TVekoggetto *o);
std::string le32(std::int32_t v);
// A property-list stream: the line count, then name and value lines.
std::string propList(const std::vector<std::pair<std::string, std::string>> &entries);
// A custom component's primary data: the byte count and identifiers of the files it uses, then its definitions.
std::string componentData(const std::vector<ObjectId> &ids,
                          const std::vector<std::pair<std::string, std::string>> &defs);

class DocumentBuilder {
public:
    // Builds into a document of its own, or into `document`.
    DocumentBuilder() : doc(own_) {}
    explicit DocumentBuilder(TVekset &document) : doc(document) {}
    DocumentBuilder(const DocumentBuilder &) = delete;
    DocumentBuilder &operator=(const DocumentBuilder &) = delete;

private:
    TVekset own_;

public:
    TVekset &doc;

    // A new object of the kind with its defaults (and the subtype), registered in the lowest free slot.
    TVekoggetto *make(TOggettiHel kind, int subtype = -1);
    // A page titled `title` whose text is one body paragraph.
    TVekoggetto *page(const std::string &title, const std::string &body = {});
    TVekoggetto *named(TOggettiHel kind, const std::string &name, int subtype = -1);
    // A paragraph style in Arial 12, black, 10-pixel side margins, measured in pixels, with the usual link look.
    TVekoggetto *paragraphStyle(const std::string &name);
    TVekoggetto *link(const std::string &address) { return named(internetLink, address); }
    TVekoggetto *picture(const std::string &title) { return named(immagine, title); }
    TVekoggetto *file(const std::string &name) { return named(genLink, name); }
    // A special link that jumps to `target` (mode: the window it opens in).
    TVekoggetto *jump(ObjectId target, int mode = 0);
    // A picture on a page showing `picture`.
    TVekoggetto *placed(std::int32_t picture);
    TVekoggetto *element(int subtype, std::int32_t subject);
    // A form field of the subtype (a vek::FieldType) named `name`, `size` characters wide (rows for a list).
    TVekoggetto *formField(int subtype, const std::string &name, std::int16_t size);
    TVekoggetto *formField(vek::FieldType type, const std::string &name, std::int16_t size);
    // A floating frame named `name` showing `page`, Width by Height pixels.
    TVekoggetto *floatingFrame(const std::string &name, ObjectId page, int width, int height);
    TVekoggetto *table(const std::vector<std::int32_t> &cells);
    // A table of Rows by Cols whose columns share its width in equal percentages, as wide as its line.
    TVekoggetto *gridTable(int rows, int cols);
    TVekoggetto *component(const std::string &name, const std::vector<ObjectId> &files,
                           const std::vector<std::pair<std::string, std::string>> &defs);
    TVekoggetto *instance(ObjectId component, const std::vector<std::pair<std::string, std::string>> &values);

    // The page's text: one body paragraph, ended by its zero byte.
    static void setText(TVekoggetto *p, const std::string &body);
    static void setData(TVekoggetto *o, const std::string &bytes);
    // Notes: the length of the leading block, the block, then the note text.
    static void setNotes(TVekoggetto *o, const std::string &notes, const std::string &block = {});
    static void setZone(TVekoggetto *placed, std::size_t zone, ObjectId target);
};

} // namespace testing_support
