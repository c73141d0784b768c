#pragma once

namespace quillhaven {

// One visitor made of lambdas, one per alternative it handles, for std::visit:
//   std::visit(Overloaded{[](const A&) {...}, [](const auto&) {}}, variant);
// A last generic lambda takes the alternatives the visitor leaves alone.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

}  // namespace quillhaven
