#include "camera.h"

namespace t9l53 {

Camera::Camera()
    : ownLink_(std::make_unique<LinkState>()),
      ownTable_(std::make_unique<CameraParameterTable>()),
      link_(*ownLink_),
      table_(*ownTable_) {}

Camera::Camera(LinkState& link, CameraParameterTable& table) : link_(link), table_(table) {}

ConnectResult Camera::Connect(MessageOwner owner, const char* path) {
    return path == nullptr ? link_.Connect(owner) : link_.Connect(owner, path);
}

Camera ProgramCamera() {
    return Camera(DefaultLinkState(), TheParameterTable());
}

}  // namespace t9l53
