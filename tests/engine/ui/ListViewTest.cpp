#include "UiFixture.h"

#include "engine/ui/RecyclingListView.h"

namespace engine::test {
namespace {

// A leaderboard-like source: every row 115 units tall; counts how many views it built.
class RankSource : public IListViewDataSource {
public:
    explicit RankSource(Scene& scene, int count) : _scene(scene), rows(count) {}
    int GetNumberOfRows(RecyclingListView&) override { return rows; }
    float GetRowHeight(RecyclingListView&, int) override { return 115.0f; }
    GameObject& CreateRowView(RecyclingListView&, GameObject& parent) override {
        ++built;
        GameObject& row = _scene.CreateGameObject("Row", &parent);
        row.SetLayer(UI_LAYER);
        row.AddComponent<Image>();
        return row;
    }
    void BindRowView(RecyclingListView&, GameObject& view, int dataIndex) override {
        ++binds;
        view.SetName("#" + std::to_string(dataIndex + 1));
    }
    Scene& _scene;
    int rows;
    int built = 0;
    int binds = 0;
};

class ListViewTest : public UiFixture {
protected:
    ListViewTest() : source(runtime.GetScene(), 20000) {
        GameObject& canvas = MakeCanvas();
        GameObject& viewport = MakeRect(canvas, "Leaderboard", {0, 0}, {500, 800});
        list = viewport.AddComponent<RecyclingListView>();
        list->SetDataSource(&source);
        list->ReloadData();
        driver.Step();
    }

    // Rows on screen (800 / 115, rounded up, plus one cut at each edge) plus the margin.
    int Limit() const { return 800 / 115 + 2 + 2 * (static_cast<int>(list->m_margin) / 115 + 1); }

    RankSource source;
    RecyclingListView* list = nullptr;
};

TEST_F(ListViewTest, OnlyTheVisibleRowsExistFor20000Rows) {
    EXPECT_FLOAT_EQ(list->ContentHeight(), 20000 * 115.0f);
    EXPECT_LE(list->ActiveViewCount(), Limit());
    EXPECT_GE(list->ActiveViewCount(), 7);
    EXPECT_EQ(list->VisibleRows().front().dataIndex, 0);
    EXPECT_EQ(source.built, list->ActiveViewCount());
    // Rows sit one under the other from the top of the viewport.
    auto* first = list->ViewForRow(0);
    auto* second = list->ViewForRow(1);
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(RectTransform::Of(*first).WorldCorners()[1].y, CENTRE.y + 400, 1e-3f);
    EXPECT_NEAR(RectTransform::Of(*second).WorldCorners()[1].y, CENTRE.y + 400 - 115, 1e-3f);
    // and span the viewport's width.
    EXPECT_NEAR(RectTransform::Of(*first).WorldCorners()[0].x, CENTRE.x - 250, 1e-3f);
    EXPECT_NEAR(RectTransform::Of(*first).WorldCorners()[2].x, CENTRE.x + 250, 1e-3f);
}

TEST_F(ListViewTest, JumpToRow19320WithinOneTweenRecyclingViews) {
    const int builtBefore = source.built;
    bool completed = false;
    // The user's row lines up with the bottom edge of the view: scroller offset 1, cell offset 0.
    Tween jump = list->JumpToDataIndex(19320, 1.0f, 0.0f, 0.4f, Ease::OutSine, [&] { completed = true; });
    ASSERT_TRUE(jump.IsActive());
    int frames = 0;
    int maxAlive = 0;
    while (!completed && frames < 120) {
        driver.Step();
        ++frames;
        maxAlive = std::max(maxAlive, list->ActiveViewCount());
    }
    EXPECT_TRUE(completed);
    EXPECT_LE(frames, 26); // 0.4 s at 60 frames a second, one tween
    EXPECT_LE(maxAlive, Limit());
    EXPECT_FALSE(jump.IsActive());
    // Views were reused, not built anew for every row passed.
    EXPECT_LE(source.built, builtBefore + Limit());

    const float expected = 19320 * 115.0f - 800.0f;
    EXPECT_NEAR(list->ScrollPosition(), expected, 0.5f);
    const auto rows = list->VisibleRows();
    ASSERT_FALSE(rows.empty());
    // Row 19320 (rank 19,321) starts exactly at the bottom edge; rank 19,320 is the last one shown.
    GameObject* last = list->ViewForRow(19319);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Name(), "#19320");
    EXPECT_NEAR(RectTransform::Of(*last).WorldCorners()[0].y, CENTRE.y - 400, 0.5f);
}

TEST_F(ListViewTest, JumpingPastTheEndClampsAndAnInstantJumpCompletesAtOnce) {
    bool completed = false;
    list->JumpToDataIndex(19999, 0.0f, 0.0f, 0.0f, Ease::Linear, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->MaxScrollPosition());
    EXPECT_EQ(list->VisibleRows().back().dataIndex, 19999);
}

TEST_F(ListViewTest, DraggingScrollsWithTheFingerAndFlingsOnRelease) {
    Input& input = runtime.GetInput();
    auto frame = [&](auto feed) {
        input.BeginFrame();
        feed();
        runtime.Frame(1.0f / 60.0f, 1.0f / 60.0f);
    };
    glm::vec2 p = CENTRE;
    frame([&] { input.OnPointerDown(p); });
    for (int i = 0; i < 10; ++i) {
        p.y += 30.0f; // finger moves up: the list moves up
        frame([&] { input.OnPointerMove(p); });
    }
    const float dragged = list->ScrollPosition();
    EXPECT_GT(dragged, 250.0f); // 300 px minus the drag threshold
    EXPECT_LE(dragged, 300.0f);
    frame([&] { input.OnPointerUp(p); });
    driver.RunFrames(30);
    EXPECT_GT(list->ScrollPosition(), dragged + 100.0f); // kept moving after the release
    const float settled = list->ScrollPosition();
    driver.RunFrames(600);
    EXPECT_LT(list->ScrollPosition() - settled, 2000.0f);
    EXPECT_LE(list->ActiveViewCount(), Limit());

    // A drag that starts on a row does not click it.
    EXPECT_EQ(HitNames(CENTRE).front().front(), '#');
}

TEST_F(ListViewTest, ReloadRebindsAndShrinkingTheDataKeepsTheScrollInRange) {
    list->SetScrollPosition(5000.0f);
    source.rows = 3;
    list->ReloadData();
    EXPECT_EQ(list->ActiveViewCount(), 3);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0.0f);
    EXPECT_EQ(list->ViewForRow(2)->Name(), "#3");
    source.rows = 0;
    list->ReloadData();
    EXPECT_EQ(list->ActiveViewCount(), 0);
}

} // namespace
} // namespace engine::test
