// What the page-object tests share: a real page view in a fake frame set that shows a page of objects in one
// paragraph and finds the controls made for them, and a picture object made from a bitmap of one colour (and shown
// on a page at its size).
#pragma once

#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "pageview/uVekpage.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "write/VeksetEditor.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A picture of the document made from a W by H bitmap in Colour written into Dir; nil when it cannot be.
inline TVekoggetto *PictureFromBitmap(TVekset &doc, const QTemporaryDir &dir, const char *name, QSize size,
                                      QColor colour)
{
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.fill(colour);
    const QString file = dir.path() + "/" + name;
    return bitmap.save(file, "BMP") ? TVeksetEditor(doc).AddImageFile(file.toStdString()) : nullptr;
}

// A picture on a page of B's document, shown at its bitmap's size (see PictureFromBitmap); nil when it cannot be.
inline TVekoggetto *PlacedPictureFromBitmap(DocumentBuilder &b, const QTemporaryDir &dir, const char *name, QSize size,
                                            QColor colour)
{
    TVekoggetto *picture = PictureFromBitmap(b.doc, dir, name, size, colour);
    if (!picture)
        return nullptr;
    TVekoggetto *placed = b.placed(static_cast<std::int32_t>(picture->Number));
    const vek::PlacedPictureEdit sized(*placed);
    sized.SetPictureWidth(static_cast<std::int16_t>(size.width()));
    sized.SetPictureHeight(static_cast<std::int16_t>(size.height()));
    sized.SetWidth(static_cast<std::int16_t>(size.width()));
    sized.SetHeight(static_cast<std::int16_t>(size.height()));
    return placed;
}

class ObjectsOnPage : public ::testing::Test {
protected:
    DocumentBuilder b;
    FakeFrameSet fs{&b.doc};
    std::unique_ptr<TVekpage> page;

    void SetUp() override
    {
        b.doc.New();
        InstallTextBoxFactory();
        // The page stands in its frame set, as undo entries find their document through it.
        fs.resize(500, 400);
        page = std::make_unique<TVekpage>(&b.doc, &fs);
        page->SetFrameSet(&fs);
        page->resize(500, 400);
        fs.show();
    }
    void TearDown() override { page.reset(); }

    static std::string tag(const TVekoggetto *o) { return "<$" + hex(o->Id()) + ">"; }
    // Shows a page whose one paragraph holds the objects in this order.
    void show(const std::vector<TVekoggetto *> &objects, bool readOnly = true)
    {
        std::string body;
        for (const TVekoggetto *o : objects)
            body += tag(o) + " ";
        page->SetReadOnly(readOnly);
        page->ShowPage(static_cast<TVektesto *>(b.page("Objects", body)));
        page->show();
        QCoreApplication::processEvents();
    }
    // The control made for the working copy's object that stands for O.
    template <class T> T *control(const TVekoggetto *o)
    {
        for (T *c : page->findChildren<T *>())
            if (c->Obj() && c->Obj()->Id() == o->Id())
                return c;
        return nullptr;
    }
};

} // namespace testing_support
