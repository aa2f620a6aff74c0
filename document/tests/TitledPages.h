// A small document of titled pages for the tests of what lists and orders pages: the pages, their identifiers
// and the titles of a list of objects.
#pragma once

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

class TitledPages : public ::testing::Test {
protected:
    testing_support::DocumentBuilder b;
    TVekset &doc = b.doc;
    std::vector<TVekoggetto *> pages;

    void makePages(std::initializer_list<const char *> titles)
    {
        for (const char *title : titles)
            pages.push_back(b.page(title, std::string("Text of ") + title));
    }
    void SetUp() override { makePages({"Cover", "Alpha", "Beta", "Gamma"}); }
    ObjectId id(int n) const { return pages[static_cast<std::size_t>(n)]->Id(); }
    static std::vector<std::string> captions(const std::vector<TVekoggetto *> &objects)
    {
        std::vector<std::string> out;
        for (TVekoggetto *o : objects)
            out.push_back(o->DisplayName());
        return out;
    }
};
