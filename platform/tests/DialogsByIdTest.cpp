// The factory every program opens its dialogs through: a dialog takes the host it needs, and a host that lends
// less than that is refused by the dialog's id rather than used as one it is not.
#include "platform/DialogsById.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

class TWindowOnly : public TDialogHostBase {
public:
    QWidget window;
    QWidget *Window() override { return &window; }
    TRunModal Modal() override { return {}; }
    std::function<void()> DialogHelp() override { return {}; }
};

// A program's own host: more than the window.
class TWithDocument : public TWindowOnly {
public:
    std::string Document = "the program's document";
};

struct WindowDialog {
    using Request = int;
    using Answer = QWidget *;
    static constexpr std::string_view Id = "test.window";
};
struct DocumentDialog {
    using Request = TNoRequest;
    using Answer = std::string;
    static constexpr std::string_view Id = "test.document";
};

class DialogsById : public ::testing::Test {
protected:
    TDialogFactory factory;
    void SetUp() override
    {
        factory.Register<WindowDialog, QWidget>([](TDialogHostBase &host, const int &) { return host.Window(); });
        factory.Register<DocumentDialog, QWidget>(
            [](TWithDocument &host, const TNoRequest &) { return host.Document; });
    }
};

TEST_F(DialogsById, ASharedDialogOpensThroughAnyHostAndAProgramsOwnOnlyThroughItsHost)
{
    TWindowOnly reader;
    TWithDocument writer;
    EXPECT_EQ(factory.Open<WindowDialog>(reader, 0), &reader.window);
    EXPECT_EQ(factory.Open<WindowDialog>(writer, 0), &writer.window);
    EXPECT_EQ(factory.Open<DocumentDialog>(writer, {}), "the program's document");
    try {
        factory.Open<DocumentDialog>(reader, {});
        ADD_FAILURE() << "a host lending only the window ran a dialog that needs the document";
    } catch (const std::logic_error &e) {
        EXPECT_NE(std::string(e.what()).find("test.document"), std::string::npos) << e.what();
    }
}

} // namespace
