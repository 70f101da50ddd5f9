#pragma once
// Reads a control's binding to an operation by name: the fields "target" (object path in the same
// tree) and "operation". Both or neither must be given. Once the tree is built the target must exist
// and some component on it must expose the operation, or loading stops naming the field.

#include <string>

namespace sky {

class ContentReader;
class GameObject;

void ReadOperationBinding(ContentReader& reader, GameObject*& target, std::string& operation);

}  // namespace sky
