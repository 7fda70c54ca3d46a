/*
 * Checks the event system of the display tree: how an event travels from its target through the
 * parents to the stage, in what order listeners run, and what happens when listeners, dispatchers
 * or objects go away meanwhile. Most tests let listeners append to a local vector or counter and
 * compare it after the dispatch, which works without a loop because listeners have run by the time
 * the dispatch call returns. The stage tests add the notifications it sends to its objects and its
 * redraw flag.
 */
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/scene/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace display;

namespace {
// The smallest tree with a middle: stage, parent, child. Each member is built from the one before
// it, so their order must stay.
struct Tree {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(100, 100);
    std::shared_ptr<Container> parent = stage->addChild(std::make_shared<Container>());
    std::shared_ptr<Quad> child = parent->addChild(std::make_shared<Quad>(10, 10));
};
} // namespace

TEST(Events, BubbleFromTargetToStageUnlessStopped)
{
    Tree t;
    std::vector<std::string> heard;
    // The listener outlives this call, so it keeps copies of name and extra; heard is shared by
    // reference. Each call is noted as "name:number", for example "child:1".
    auto listen = [&](EventDispatcher& d, std::string name, std::function<void(Event&)> extra = {}) {
        return d.addEventListener("ringsEarned", [&heard, name, extra](Event& e) {
            heard.push_back(name + ":" + std::to_string(e.data().toInt()));
            EXPECT_EQ(e.target() != nullptr, true);
            if (extra)
                extra(e);
        });
    };
    listen(*t.child, "child");
    listen(*t.parent, "parent");
    listen(*t.stage, "stage");
    t.child->dispatchEventWith("ringsEarned", display::Bubbles::Yes, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"child:1", "parent:1", "stage:1"}));

    // Not bubbling: the target alone.
    heard.clear();
    t.child->dispatchEventWith("ringsEarned", display::Bubbles::No, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"child:2"}));

    // stopPropagation lets the object's other listeners run, stops at that object.
    heard.clear();
    // Replaces the parent's listener alone. Those of the child and the stage stay, so a missing
    // "stage:3" below means that the event was stopped on its way.
    t.parent->removeEventListeners("ringsEarned");
    listen(*t.parent, "first", [](Event& e) { e.stopPropagation(); });
    listen(*t.parent, "second");
    t.child->dispatchEventWith("ringsEarned", display::Bubbles::Yes, 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"child:3", "first:3", "second:3"}));

    heard.clear();
    t.parent->removeEventListeners();
    // The stronger form also skips the remaining listeners of the same object: "second" is not
    // heard, nor is the stage.
    listen(*t.parent, "first", [](Event& e) { e.stopImmediatePropagation(); });
    listen(*t.parent, "second");
    t.child->dispatchEventWith("ringsEarned", display::Bubbles::Yes, 4);
    EXPECT_EQ(heard, (std::vector<std::string>{"child:4", "first:4"}));
}

TEST(Events, PrioritiesAndPreventDefault)
{
    EventDispatcher d;
    std::vector<int> order;
    d.addEventListener("keyDown", [&](Event&) { order.push_back(0); });
    // Registered second, yet its priority of 10 puts it ahead of the other two, and by stopping
    // the event it keeps both from running.
    d.addEventListener("keyDown", [&](Event& e) {
        order.push_back(10);
        e.preventDefault();
        e.stopImmediatePropagation();
    }, 10);
    d.addEventListener("keyDown", [&](Event&) { order.push_back(5); }, 5);
    Event e("keyDown");
    d.dispatchEvent(e);
    EXPECT_EQ(order, (std::vector<int>{10}));
    // The caller owns the event and passes it by reference, so it can still ask afterwards whether
    // a listener prevented the default.
    EXPECT_TRUE(e.isDefaultPrevented());
}

TEST(Events, ListenersChangedDuringDispatch)
{
    EventDispatcher d;
    std::vector<std::string> heard;
    // Declared before the first listener, which captures it by reference, and filled in below
    // before the first dispatch.
    ListenerHandle second;
    d.addEventListener("x", [&](Event&) {
        heard.push_back("first");
        second.remove();  // removed before its turn: not called
        d.addEventListener("x", [&](Event&) { heard.push_back("added"); });  // next time
    });
    second = d.addEventListener("x", [&](Event&) { heard.push_back("second"); });
    d.dispatchEventWith("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    heard.clear();
    // The first listener now removes a handle that is already removed, which must do nothing, and
    // adds one more listener, which again has to wait for the next dispatch.
    d.dispatchEventWith("x");
    EXPECT_EQ(heard.front(), "first");
    EXPECT_EQ(heard[1], "added");
}

TEST(Events, HandlesAndScopedListenersNeverOutliveTheirSides)
{
    int calls = 0;
    auto dispatcher = std::make_unique<EventDispatcher>();
    {
        ScopedListener scoped = dispatcher->addEventListener("change", [&](Event&) { ++calls; });
        dispatcher->dispatchEventWith("change");
    }
    dispatcher->dispatchEventWith("change");  // the scoped listener went with its scope
    EXPECT_EQ(calls, 1);

    ListenerHandle handle = dispatcher->addEventListener("change", [&](Event&) { ++calls; });
    EXPECT_TRUE(handle.isActive());
    // Leaves its scope at the end of the test, when the dispatcher is long gone; its removal must
    // then do nothing.
    ScopedListener outliving = handle;
    dispatcher.reset();  // the dispatcher goes first: the handles do nothing
    EXPECT_FALSE(handle.isActive());
    handle.remove();

    // A listener that owns nothing of its owner: the owner can go.
    auto owner = std::make_shared<int>(7);
    EventDispatcher model;
    std::weak_ptr<int> watch = owner;
    // Had the listener captured the shared_ptr itself, the model would keep the owner alive and
    // watch would not expire.
    model.addEventListener("changedNumRings", [weak = std::weak_ptr<int>(owner)](Event&) { (void)weak; });
    owner.reset();
    EXPECT_TRUE(watch.expired());
}

// Only the branch is added and removed, but its leaf hears about the stage too. The event on
// leaving comes before the link to the stage is cut, so a listener can still use the stage to
// clean up.
TEST(Events, StageNotificationsReachTheWholeSubtree)
{
    Stage stage(100, 100);
    auto branch = std::make_shared<Container>();
    auto leaf = branch->addChild(std::make_shared<Quad>(1, 1));
    std::vector<std::string> heard;
    branch->addEventListener(Event::ADDED, [&](Event&) { heard.push_back("branch added"); });
    leaf->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) {
        heard.push_back("leaf on stage");
        EXPECT_EQ(leaf->stage(), &stage);
    });
    leaf->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) {
        heard.push_back("leaf leaving");
        EXPECT_EQ(leaf->stage(), &stage);  // still on it while it hears this
    });
    stage.addChild(branch);
    branch->removeFromParent();
    EXPECT_EQ(heard, (std::vector<std::string>{"branch added", "leaf on stage", "leaf leaving"}));
    EXPECT_EQ(leaf->stage(), nullptr);

    // A removed child stays alive as long as someone holds it, and can come back.
    stage.addChild(branch);
    EXPECT_EQ(leaf->stage(), &stage);
}

TEST(Events, FrameEventReachesListenersOnStageOnly)
{
    Stage stage(100, 100);
    auto on = stage.addChild(std::make_shared<Quad>(1, 1));
    auto off = std::make_shared<Quad>(1, 1);
    double passed = 0;
    int offCalls = 0;
    on->addEventListener(Event::ENTER_FRAME, [&](Event& e) {
        passed += e.data().toNumber();
        // A listener may take objects off the stage meanwhile.
        on->removeFromParent();
    });
    off->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++offCalls; });
    stage.broadcastEnterFrame(0.25);
    stage.broadcastEnterFrame(0.25);
    // One broadcast of 0.25 and not two: the quad had left the stage before the second.
    EXPECT_DOUBLE_EQ(passed, 0.25);
    EXPECT_EQ(offCalls, 0);
}

TEST(Events, ChangesMarkTheStageForRedraw)
{
    Stage stage(100, 100);
    auto quad = stage.addChild(std::make_shared<Quad>(1, 1));
    // Building the tree has already marked the stage, so the flag is cleared before each change
    // that is to be tested.
    stage.clearRequiresRedraw();
    quad->setX(quad->x());  // no change
    EXPECT_FALSE(stage.requiresRedraw());
    quad->setAlpha(0.5);
    EXPECT_TRUE(stage.requiresRedraw());
    stage.clearRequiresRedraw();
    quad->setColor(0xFF0000);
    EXPECT_TRUE(stage.requiresRedraw());
    stage.clearRequiresRedraw();
    auto offStage = std::make_shared<Quad>(1, 1);
    // An object without a stage has nothing to mark, so this stage's flag stays clear.
    offStage->setX(5);
    EXPECT_FALSE(stage.requiresRedraw());
}

TEST(EventData, NumbersConvertBetweenKinds)
{
    // Conversion to an integer cuts the fraction off and does not round.
    EXPECT_EQ(EventData(3.9).toInt(), 3);
    EXPECT_DOUBLE_EQ(EventData(2).toNumber(), 2);
    EXPECT_TRUE(EventData(true).toBool());
    EXPECT_EQ(EventData("Album").toString(), "Album");
    EXPECT_TRUE(EventData().isNone());
    // Numbers convert among themselves but not to text: the result is an empty string, not "5".
    EXPECT_EQ(EventData(5).toString(), "");
}
