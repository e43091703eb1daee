#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vector/sql_lists.h"

// The compiled items put in evaluation order (postfix), with standard SQL precedence from the
// tightest: unary minus; "*", "/", "%"; "+", "-"; the comparisons, LIKE, IN, BETWEEN and IS
// [NOT] NULL; NOT; AND; OR. AND and OR skip their right side once the left decides.

enum class T_SqlStepKind : std::uint8_t {
  PushValue,  // Arg: index of an itValue item in the compiled list
  PushField,  // Arg: index in the field list
  Negate,
  Add,
  Subtract,
  Multiply,
  Divide,
  Modulo,
  Compare,  // Arg: the comparison's T_SqlOperator code
  Like,     // Arg: index in the LIKE list
  In,       // Arg: number of list values above the tested value
  Between,  // tested value, low, high
  IsNull,
  IsNotNull,
  Not,
  JumpIfTrue,   // pops a value; when it is true pushes true and jumps to Arg
  JumpIfFalse,  // pops a value; when it is false pushes false and jumps to Arg
  ToBoolean,    // replaces the top value by its truth
};

struct T_SqlStep {
  T_SqlStepKind Kind;
  std::int32_t Arg = 0;
};

// Deeper nesting (parentheses, NOT, negation) than this is refused.
inline constexpr int kSqlMaxNesting = 256;

class T_SqlProgram {
 public:
  // Orders the items; on a structural error (a missing operand or operator, an unbalanced
  // parenthesis, a misplaced keyword, nesting too deep) the byte offset where it was found and
  // an empty program. `_textSize` is the offset reported for an error at the end of the text.
  std::optional<std::size_t> Build(const T_CompiledList& _items, std::size_t _textSize);
  void Clear() { steps.clear(); }
  bool IsEmpty() const { return steps.empty(); }
  const std::vector<T_SqlStep>& Steps() const { return steps; }

 private:
  std::vector<T_SqlStep> steps;
};
