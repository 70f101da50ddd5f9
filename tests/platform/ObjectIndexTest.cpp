/*
 * Checks that engine-wide lookups by tag, by component class and for the main camera keep up as
 * objects are switched, retagged and destroyed. The fixture's helpers create tagged objects and
 * return a tag's matches as sorted names, so the tests do not depend on lookup order. Activation,
 * tag and enabled changes must show at once, while destruction shows only after a frame has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/EngineFixture.h"
#include "platform/Camera.h"

namespace sky {
namespace {

using testing::EngineFixture;

// An empty pair of classes, enough to tell an exact class match from a match through inheritance.
class Base : public Component {};
class Derived : public Base {};

class ObjectIndexTest : public EngineFixture {
  protected:
    std::vector<std::string> TaggedNames(std::string_view tag) {
        std::vector<std::string> names;
        for (GameObject* o : engine().FindGameObjectsWithTag(Tag(tag))) names.push_back(o->name);
        std::sort(names.begin(), names.end());
        return names;
    }
    GameObject& Tagged(std::string name, Tag tag, GameObject* parent = nullptr) {
        GameObject& o = engine().CreateObject(std::move(name), parent);
        o.SetTag(tag);
        return o;
    }
};

TEST_F(ObjectIndexTest, TagLookupsFollowActivationRetaggingAndDestruction) {
    GameObject& a = Tagged("a", Tag("Enemy"));
    GameObject& b = Tagged("b", Tag("Enemy"));
    GameObject& c = Tagged("c", Tag("Enemy"));
    GameObject& holder = engine().CreateObject("holder");
    Tagged("d", Tag("Enemy"), &holder);
    EXPECT_EQ(TaggedNames("Enemy"), (std::vector<std::string>{"a", "b", "c", "d"}));

    // This hides d through its parent; d's own active state is not touched, which is why it
    // returns when the holder does.
    holder.SetActive(false);
    b.SetTag(Tag("Item"));
    EXPECT_EQ(TaggedNames("Enemy"), (std::vector<std::string>{"a", "c"})) << "inactive parents and retags";
    EXPECT_EQ(engine().FindWithTag(Tag("Item")), &b);

    engine().Destroy(a);
    EXPECT_EQ(TaggedNames("Enemy"), (std::vector<std::string>{"a", "c"}))
        << "destroy waits for the frame's end";
    Frames(1);
    EXPECT_EQ(TaggedNames("Enemy"), (std::vector<std::string>{"c"}));
    // With a destroyed, b retagged and d below an inactive parent, c was the last match.
    c.SetActive(false);
    EXPECT_EQ(engine().FindWithTag(Tag("Enemy")), nullptr);
    holder.SetActive(true);
    EXPECT_EQ(TaggedNames("Enemy"), (std::vector<std::string>{"d"}));
    EXPECT_EQ(engine().FindWithTag(Tag("Nobody")), nullptr);
}

TEST_F(ObjectIndexTest, TypeLookupsMatchTheExactClassOfLiveComponents) {
    GameObject& o = engine().CreateObject("o");
    Derived& derived = o.AddComponent<Derived>();
    EXPECT_EQ(engine().FindObjectOfType<Derived>(), &derived);
    EXPECT_EQ(engine().FindObjectOfType<Base>(), nullptr) << "no derived match in the index";
    EXPECT_EQ(o.GetComponent<Base>(), nullptr);
    EXPECT_EQ(o.GetComponent<Base>(ComponentMatch::Derived), &derived);

    std::vector<Base*> bases;
    o.GetComponentsInChildren(bases, false, ComponentMatch::Derived);
    EXPECT_EQ(bases, std::vector<Base*>{&derived});

    Base& base = engine().CreateObject("p").AddComponent<Base>();
    derived.SetEnabled(false);
    EXPECT_EQ(engine().FindObjectOfType<Derived>(), nullptr) << "disabled components are not live";
    // Only the component on p counts, since the lookup does not take a Derived for a Base.
    EXPECT_EQ(engine().FindObjectsOfType<Base>().size(), 1u);
    base.gameObject().SetActive(false);
    EXPECT_TRUE(engine().FindObjectsOfType<Base>().empty());
    // Enabled again first, so that the null below comes from the destruction and not from the
    // disabling.
    derived.SetEnabled(true);
    engine().Destroy(o);
    Frames(1);
    EXPECT_EQ(engine().FindObjectOfType<Derived>(), nullptr);
}

TEST_F(ObjectIndexTest, TheMainCameraIsTheTaggedOneWhileItIsEnabled) {
    EXPECT_EQ(Camera::main(engine()), nullptr);
    Camera& plain = engine().CreateObject("plain").AddComponent<Camera>();
    // Without a tagged camera, an untagged one serves.
    EXPECT_EQ(Camera::main(engine()), &plain);
    GameObject& mainObject = Tagged("main", Camera::kMainTag);
    Camera& main = mainObject.AddComponent<Camera>();
    engine().CreateObject("other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(engine()), &main);
    main.SetEnabled(false);
    // Which camera steps in is left open; it just must not be the disabled one.
    EXPECT_NE(Camera::main(engine()), &main);
    main.SetEnabled(true);
    // The tag moves to the first camera made, and the answer has to follow without a frame in
    // between.
    mainObject.SetTag(Tag("Untagged"));
    plain.gameObject().SetTag(Camera::kMainTag);
    EXPECT_EQ(Camera::main(engine()), &plain) << "the tag decides, not the order";
}

}  // namespace
}  // namespace sky
