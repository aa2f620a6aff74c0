// The fixture of the multimedia dialog's tests: a document, a fake player for every player made, a scripted
// prompter, and embedded clips made in a line.
#pragma once

#include "testing/DocumentBuilder.h"
#include "testing/FakeMediaPlayer.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

class MediaFixture : public ::testing::Test {
protected:
    // An embedded file (kind 3) named Name holding a few bytes.
    TVekoggetto *clip(const std::string &name)
    {
        TVekoggetto *f = b.file(name);
        DocumentBuilder::setData(f, "RIFF clip bytes");
        return f;
    }
    DocumentBuilder b;
    FakeMediaPlayers players;
    ScriptedPrompter prompts;
};

} // namespace testing_support
