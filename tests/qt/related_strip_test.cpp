// The related-colours strip as the real window paints it on the Qt backend.

#include <cmath>
#include <filesystem>

#include "app/frmmain.h"
#include "qt_fixture.h"
#include "store/tree_backing.h"
#include "store/tree_registry.h"

namespace {

using QtStripTest = QtWindowTest;

TEST_F(QtStripTest, BarsAt200_100_50PaintTheBandsAtTheirColumnsInsideTheBorder) {
    zelquor::app::frmmain window(*form, [] {
        return std::make_unique<zelquor::store::clsRegistry>(
            std::make_shared<zelquor::store::TreeRegistry>(std::make_unique<zelquor::store::MemoryBacking>()));
    });
    window.Form_Load();
    form->show();
    form->scrollBar("SRed").setValue(200);
    form->scrollBar("SGreen").setValue(100);
    form->scrollBar("SBlue").setValue(50);

    const QImage shot = widget("RelatedColors")->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(134, 17));
    struct Band {
        int k;
        std::uint32_t bgr;  // 0x00BBGGRR
    };
    // Band k covers inner columns round((k - 1) * 1.3) to round(k * 1.3); the later band owns a shared column.
    for (const Band band : {Band{1, 0x00003296}, Band{25, 0x003062C6}, Band{26, 0x003264C8}, Band{50, 0x006294F8},
                            Band{53, 0x00689AFE}, Band{54, 0x006A9CFF}, Band{100, 0x00C6F8FF}}) {
        const int last = static_cast<int>(std::lrint(band.k * 1.3f));
        const int column = std::min(last - 1, 129);  // a column the next band does not paint over
        for (int row : {0, 6, 12}) EXPECT_EQ(bgrAt(shot, 2 + column, 2 + row), band.bgr) << "band " << band.k;
    }
    // The sunken border is untouched: shadow on the top and left, highlight on the bottom and right.
    EXPECT_EQ(bgrAt(shot, 0, 0), 0xA0A0A0u);
    EXPECT_EQ(bgrAt(shot, 133, 16), 0xFFFFFFu);
    EXPECT_EQ(bgrAt(shot, 70, 16), 0xFFFFFFu);
}

}  // namespace
