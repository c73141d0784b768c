#pragma once

namespace quillhaven {

// One visitor made of lambdas, one per alternative it handles, for std::visit:
//   std::visit(Overloaded{[](const A&) {...}, [](const auto&) {}}, variant);
// A last generic lambda takes the alternatives the visitor leaves alone.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for the compilers that do not yet deduce an aggregate's arguments.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace quillhaven
