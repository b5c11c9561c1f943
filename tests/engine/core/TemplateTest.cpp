/*
 * Checks how JSON templates become objects and how components are written back to JSON. The
 * fixture registers two component types and writes a popup template that nests a second one; the
 * tests instantiate it, write it out, clone it and feed in faulty documents. References are stored
 * as paths and have to end up as handles to the right objects, which is why most tests compare
 * addresses as well as values. Faulty content is judged by its log message and by what still gets
 * built.
 */
#include "TempContent.h"

#include "engine/core/World.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using json = nlohmann::json;
using log::Level;

// Holds integers of three widths and an object reference. Spawn exists for the range check of a
// single byte, and Id for a value beyond 32 bits.
class Button : public Component {
 public:
  int Index = 0;
  std::uint8_t Spawn = 0;
  std::int64_t Id = 0;
  ObjectHandle Target;
  static void Fields(FieldVisitor& f, Button& c) {
    f("Index", c.Index);
    f("Spawn", c.Spawn);
    f("Id", c.Id);
    f("Target", c.Target);
  }
};

enum class Mode { First, Second, Third };

class Panel : public Component {
 public:
  std::string Title;
  // These defaults differ from the template's 2.5 and 3, so a field that was not read would show.
  float Speed = 1.5f;
  int Count = 7;
  bool Flag = false;
  Vec3 Offset;
  Quat Turn;
  Color Tint;
  std::vector<int> Ids;
  std::vector<bool> Flags;
  Mode PanelMode = Mode::First;
  json Data;
  ObjectHandle Self;
  std::vector<ObjectHandle> Items;
  Handle<Button> MainButton;
  std::vector<Handle<Button>> Buttons;
  static void Fields(FieldVisitor& f, Panel& c) {
    f("Title", c.Title);
    f("Speed", c.Speed);
    f("Count", c.Count);
    f("Flag", c.Flag);
    f("Offset", c.Offset);
    f("Turn", c.Turn);
    f("Tint", c.Tint);
    f("Ids", c.Ids);
    f("Flags", c.Flags);
    // The key in the document is Mode, although the member is called PanelMode.
    f("Mode", c.PanelMode);
    f("Data", c.Data);
    f("Self", c.Self);
    f("Items", c.Items);
    f("MainButton", c.MainButton);
    f("Buttons", c.Buttons);
  }
};

// A braced list becomes a JSON object when each element is a pair that starts with a string, and
// an array otherwise: {"A", "B/Icon"} is an array of two paths. Paths start at the template's
// root, with "." for the root itself. Turn is given as Euler angles in degrees, and Mode as the
// number of the enumerator.
const json kPanelFields = {{"Title", "Hello"},
                           {"Speed", 2.5},
                           {"Count", 3},
                           {"Flag", true},
                           {"Offset", {1, 2, 3}},
                           {"Turn", {0, 90, 0}},
                           {"Tint", {1, 0.5, 0.25, 1}},
                           {"Ids", {4, 5, 6}},
                           {"Flags", {true, false}},
                           {"Mode", 2},
                           {"Data", {{"free", {"form"}}}},
                           {"Self", "."},
                           {"Items", {"A", "B", "C"}},
                           {"MainButton", "B/Icon"},
                           {"Buttons", {"A", "B/Icon"}}};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Registry().Register<Panel>("Panel");
    world.Registry().Register<Button>("Button");
    // A nested template: its own references are relative to its own root.
    content.WriteJson(
        "templates/Widgets/Item.json",
        {{"name", "Item"},
         {"position", {9, 9, 9}},
         {"children",
          {{{"name", "Icon"},
            {"components",
             {{{"type", "Button"},
               {"fields", {{"Index", 2}, {"Id", 5000000000LL}, {"Spawn", 7}, {"Target", "Icon"}}}}}}}}}});
    // Child B overrides the name, position and active state of the nested template, whose own
    // position of 9, 9, 9 must not survive. The buttons carry Index 1 in A and 2 in Icon, so a
    // reference that lands on the wrong one can be told apart.
    content.WriteJson(
        "templates/Popups/Panel.json",
        {{"name", "Panel"},
         {"tag", "UI"},
         {"layer", 5},
         {"components", {{{"type", "Panel"}, {"fields", kPanelFields}}}},
         {"children",
          {{{"name", "A"}, {"components", {{{"type", "Button"}, {"fields", {{"Index", 1}}}}}}},
           {{"template", "Widgets/Item"}, {"name", "B"}, {"position", {1, 0, 0}}, {"active", false}},
           {{"name", "C"}, {"scale", {2, 2, 2}}, {"rotation", {0, 0, 0, 1}}}}}});
  }
  test::TempContent content;
  World world{content.Root()};
};

TEST_F(TemplateTest, TreeWithNestedTemplateAndReferences) {
  GameObject* root = world.Instantiate("Popups/Panel", {.position = Vec3{0, 0, 10}});
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Tag(), "UI");
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(root->GetTransform().Position(), (Vec3{0, 0, 10}));
  ASSERT_EQ(root->GetTransform().ChildCount(), 3u);
  // Children keep the order of the document, so index 1 is B.
  GameObject& b = root->GetTransform().Child(1)->Owner();
  EXPECT_EQ(b.Name(), "B");
  EXPECT_EQ(b.GetTransform().LocalPosition(), (Vec3{1, 0, 0}));  // the override wins
  EXPECT_FALSE(b.ActiveSelf());
  EXPECT_EQ(root->GetTransform().Child(2)->LocalScale(), (Vec3{2, 2, 2}));

  auto* panel = root->GetComponent<Panel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Title, "Hello");
  EXPECT_FLOAT_EQ(panel->Speed, 2.5f);
  EXPECT_EQ(panel->Count, 3);
  EXPECT_TRUE(panel->Flag);
  EXPECT_EQ(panel->Offset, (Vec3{1, 2, 3}));
  // A turn of 90 about up takes forward to +X.
  EXPECT_NEAR((panel->Turn * Vec3::Forward()).x, 1.0f, 1e-5f);
  EXPECT_EQ(panel->Tint, (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(panel->Ids, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(panel->Flags, (std::vector<bool>{true, false}));
  // The number 2 counts from zero, so it means Third.
  EXPECT_EQ(panel->PanelMode, Mode::Third);
  EXPECT_EQ(panel->Data["free"][0], "form");
  EXPECT_EQ(panel->Self.Get(), root);
  ASSERT_EQ(panel->Items.size(), 3u);
  // B is inactive, yet references to it and to the button below it still resolve.
  EXPECT_EQ(panel->Items[1].Get(), &b);
  Button* icon = b.GetTransform().Find("Icon")->Owner().GetComponent<Button>();
  EXPECT_EQ(panel->MainButton.Get(), icon);
  ASSERT_EQ(panel->Buttons.size(), 2u);
  EXPECT_EQ(panel->Buttons[0]->Index, 1);
  EXPECT_EQ(panel->Buttons[1].Get(), icon);
  EXPECT_EQ(icon->Target.Get(), &icon->GetGameObject());  // resolved inside the nested template
  // Does not fit in 32 bits, so a narrower read on the way would change it.
  EXPECT_EQ(icon->Id, 5000000000LL);
  EXPECT_EQ(icon->Spawn, 7);
}

TEST_F(TemplateTest, FieldsWriteBackAsTheyWereRead) {
  GameObject* root = world.Instantiate("Popups/Panel");
  ASSERT_NE(root, nullptr);
  // Passing the root makes references come out as paths relative to it, which is what lets them
  // equal the strings in kPanelFields.
  json written = world.Registry().WriteFields(*root->GetComponent<Panel>(), root);
  for (const char* key : {"Title", "Count", "Flag", "Offset", "Ids", "Flags", "Mode", "Data", "Self", "Items",
                          "MainButton", "Buttons"}) {
    EXPECT_EQ(written[key], kPanelFields[key]) << key;
  }
  // Checked with a tolerance, because the angles are stored as a quaternion and converted back.
  EXPECT_NEAR(written["Turn"][1].get<float>(), 90.0f, 1e-3f);
  // Written fields read back into the same values.
  world.GetResources().AddTemplate("Copy", {{"components", {{{"type", "Panel"}, {"fields", written}}}}});
  // Opened only now, so that it holds just the messages from building the copy.
  log::LogCapture capture;
  auto* copy = world.Instantiate("Copy")->GetComponent<Panel>();
  EXPECT_EQ(copy->Ids, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(copy->PanelMode, Mode::Third);
  // The copy has no children, so its references cannot resolve: each is reported once by field.
  EXPECT_TRUE(capture.Contains(Level::Warning, "Panel.MainButton refers to missing path \"B/Icon\""));
}

TEST_F(TemplateTest, CloneCopiesTheTreeAndRetargetsReferences) {
  GameObject* original = world.Instantiate("Popups/Panel");
  // Clones an object whose references are already resolved, so each of them has to be moved from
  // the original tree to the matching place in the new one.
  GameObject* copy = world.Clone(*original, {.position = Vec3{5, 0, 0}});
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->GetTransform().Position(), (Vec3{5, 0, 0}));
  auto* panel = copy->GetComponent<Panel>();
  EXPECT_EQ(panel->Title, "Hello");
  EXPECT_EQ(panel->Ids, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(panel->Self.Get(), copy);
  ASSERT_TRUE(panel->MainButton);
  // Walks up from the referenced button: it has to end at the copy, not at the original.
  EXPECT_EQ(&panel->MainButton->GetTransform().Root(), &copy->GetTransform());
  EXPECT_FALSE(copy->GetTransform().Find("B")->Owner().ActiveSelf());
  EXPECT_EQ(world.FindObjectsWithTag("UI"), (std::vector<GameObject*>{original, copy}));
  // Both trees match this path, and the one created first is returned.
  EXPECT_EQ(world.FindObject("Panel/A"), &original->GetTransform().Find("A")->Owner());
}

TEST_F(TemplateTest, MissingTemplateIsNullWithoutALog) {
  log::LogCapture capture;
  EXPECT_EQ(world.Instantiate("Popups/DoesNotExist"), nullptr);
  EXPECT_EQ(world.GetResources().LoadTemplate("Popups/DoesNotExist"), nullptr);
  EXPECT_EQ(capture.Entries().size(), 0u);
  // A failed instantiation must not leave a half-built object behind.
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(TemplateTest, ContentErrorsAreLoggedAndTheRestIsBuilt) {
  // One faulty document, with the level and exact text of the message it must cause. Except for
  // the nesting itself, the documents do not mention the name Case; it enters the messages because
  // they are all added under that name.
  struct Case {
    const char* name;
    json document;
    Level level;
    std::string message;
  };
  // The numeric cases lie just past what the fields can hold. 4294967296 is 2 to the power of 32
  // and would become 0 if cut to 32 bits, the same as the default, so only the warning gives it
  // away. Spawn takes at most 255, and 300 would wrap to 44.
  const Case cases[] = {
      {"unknown type",
       {{"components", {{{"type", "Nope"}}, {{"type", "Button"}}}}},
       Level::Error,
       "Template: unknown component type Nope in Case"},
      {"unresolved reference",
       {{"components", {{{"type", "Button"}, {"fields", {{"Target", "Missing/Child"}}}}}}},
       Level::Warning,
       "Template: Case: Button.Target refers to missing path \"Missing/Child\""},
      {"component missing on target",
       {{"components", {{{"type", "Panel"}, {"fields", {{"MainButton", "."}}}}}}},
       Level::Warning,
       "Template: Case: Panel.MainButton refers to \".\", which has no matching component"},
      {"wrong kind",
       {{"components", {{{"type", "Button"}, {"fields", {{"Index", "three"}}}}}}},
       Level::Warning,
       "FieldVisitor: Button.Index in Case expects a whole number"},
      {"out of range",
       {{"components", {{{"type", "Button"}, {"fields", {{"Index", 4294967296LL}}}}}}},
       Level::Warning,
       "FieldVisitor: Button.Index in Case expects a whole number"},
      {"byte out of range",
       {{"components", {{{"type", "Button"}, {"fields", {{"Spawn", 300}}}}}}},
       Level::Warning,
       "FieldVisitor: Button.Spawn in Case expects a whole number in range"},
      {"unknown field",
       {{"components", {{{"type", "Button"}, {"fields", {{"Indx", 3}}}}}}},
       Level::Warning,
       "ComponentRegistry: Button has no field Indx (in Case)"},
      {"missing nested",
       {{"children", {{{"template", "Widgets/Gone"}}}}, {"components", {{{"type", "Button"}}}}},
       Level::Error,
       "Template: Case: nested template Widgets/Gone not found"},
      {"nesting itself",
       {{"children", {{{"template", "Case"}}}}, {"components", {{{"type", "Button"}}}}},
       Level::Error,
       "Template: Case nests Case inside itself"},
  };
  for (const Case& c : cases) {
    log::LogCapture capture;
    // Each round adds its document under the same name, and in the last case this name is also
    // what the child looks up, which closes the loop.
    const Template& source = world.GetResources().AddTemplate("Case", c.document);
    GameObject* root = world.Instantiate(source);
    ASSERT_NE(root, nullptr) << c.name;
    // Exactly one, so a message that is missing and one that is repeated both fail.
    EXPECT_EQ(capture.Count(c.level, c.message), 1) << c.name;
    Button* button = root->GetComponent<Button>();
    // The case built around Panel has no Button, so there is no Index to check.
    if (button) {
      EXPECT_EQ(button->Index, 0) << c.name;  // defaults kept
    }
  }
  log::LogCapture capture;
  // The document is an array where an object is needed, so nothing can be built: the result is
  // null, with a single error.
  EXPECT_EQ(world.Instantiate(Template("Bad", json::array())), nullptr);
  EXPECT_EQ(capture.CountLevel(Level::Error), 1);
}

}  // namespace
}  // namespace engine
