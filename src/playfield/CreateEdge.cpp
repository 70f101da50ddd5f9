/*
 * Builds four box walls around the camera's view, measured once in Awake from the camera and
 * screen as they are then. MakeWall creates each wall inactive as a child of this object, and
 * Place derives the view's half extents and sets scales and positions. Awake then turns the
 * colliders into triggers before it activates the walls.
 */
#include "playfield/CreateEdge.h"

#include "flow/GameTags.h"
#include "platform/Camera.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/physics/BoxCollider2D.h"
#include "playfield/EdgeController.h"

namespace sky {

void CreateEdge::Load(ContentReader& reader) {
    reader.Read("colDepth", colDepth, {.min = 0.01});
    reader.Read("zPosition", zPosition);
}

Transform& CreateEdge::MakeWall(const char* name) {
    GameObject& wall = engine().CreateObject(name, &gameObject());
    // Kept inactive until placed, so each shape enters the physics world with its final size.
    wall.SetActive(false);
    wall.SetTag(GameTags::Edge);
    // A negative number means the layer is unknown; the wall then keeps the layer it was created
    // with.
    if (int layer = engine().resources().LayerNumber("Edge"); layer >= 0) wall.layer = layer;
    // A 1 x 1 box lets Place set the wall's size through localScale alone, in world units while
    // the parent is unscaled.
    wall.AddComponent<BoxCollider2D>().size = {1, 1};
    wall.AddComponent<EdgeController>();
    return wall.transform();
}

void CreateEdge::Awake() {
    topCollider = &MakeWall("TopCollider");
    bottomCollider = &MakeWall("BottomCollider");
    rightCollider = &MakeWall("RightCollider");
    leftCollider = &MakeWall("LeftCollider");

    Camera* cam = Camera::main(engine());
    if (cam) Place(*cam);
    for (Transform* t : {topCollider, bottomCollider, rightCollider, leftCollider}) {
        t->gameObject().GetComponent<BoxCollider2D>()->isTrigger = true;
        t->gameObject().SetActive(true);
    }
}

void CreateEdge::Place(const Camera& cam) {
    cameraPos = cam.transform().position();
    const Screen& screen = engine().screen();
    Vector3 origin = cam.ScreenToWorldPoint({0, 0, 0});
    screenSize.x =
        Vector3::Distance(origin, cam.ScreenToWorldPoint({static_cast<float>(screen.width), 0, 0})) / 2;
    screenSize.y =
        Vector3::Distance(origin, cam.ScreenToWorldPoint({0, static_cast<float>(screen.height), 0})) / 2;

    const float w = screenSize.x, h = screenSize.y, d = colDepth, z = zPosition;
    const Vector3 c = cameraPos;
    // The extra 2 adds 1 unit at each end, so the top and bottom walls reach the inner faces of
    // the side walls and leave no gap at the corners.
    rightCollider->localScale = {d, 2 * h + 2, d};
    leftCollider->localScale = {d, 2 * h + 2, d};
    topCollider->localScale = {2 * w + 2, d, d};
    bottomCollider->localScale = {2 * w + 2, d, d};
    // With c.x = 0, w = 3 and d = 4 the centre is 3 + 2 + 1 = 6, so the wall spans x = 4 to 8.
    rightCollider->SetPosition({c.x + w + rightCollider->localScale.x / 2 + 1, c.y, z});
    leftCollider->SetPosition({c.x - w - leftCollider->localScale.x / 2 - 1, c.y, z});
    topCollider->SetPosition({c.x, c.y + h + topCollider->localScale.y / 2, z});
    bottomCollider->SetPosition({c.x, c.y - h - bottomCollider->localScale.y / 2, z});
}

}  // namespace sky
