/*
 * Orders the parser's items into postfix steps by recursive descent, with one Builder method for
 * each level of precedence. Control runs from Or down to Primary; each level first lets the
 * tighter one emit its operands and then emits its own step, so operands come before their
 * operator. The methods share the read position pos and the output steps. An error is thrown as a
 * StructureError from any depth, and Build turns it into an offset.
 */
#include "vector/sql_program.h"

namespace {

struct StructureError {
  std::size_t offset;
};

// Relies on T_SqlOperator keeping the comparisons together from opEQ to opGE.
bool IsComparison(T_SqlOperator op) {
  return op >= T_SqlOperator::opEQ && op <= T_SqlOperator::opGE;
}

class Builder {
 public:
  Builder(const T_CompiledList& items, std::size_t textSize, std::vector<T_SqlStep>& steps)
      : items(items), textSize(textSize), steps(steps) {}

  void Run() {
    // Item 0 is the leading opBEG.
    pos = 1;
    if (AtEnd()) return;  // a text of blanks: nothing to evaluate
    Or();
    // An item left over means a missing operator: "a b" fails at offset 2, where b starts.
    if (!AtEnd()) Fail();
  }

 private:
  bool AtEnd() const { return pos >= items.Count(); }
  bool AtOperator(T_SqlOperator op) const { return !AtEnd() && items.Items(pos).IsOperator(op); }
  [[noreturn]] void Fail() const { throw StructureError{AtEnd() ? textSize : items.Offset(pos)}; }
  void Expect(T_SqlOperator op) {
    if (!AtOperator(op)) Fail();
    ++pos;
  }
  void Emit(T_SqlStepKind kind, std::int32_t arg = 0) { steps.push_back({kind, arg}); }

  // Counts the open levels of parentheses, NOT and signs together for as long as the object lives.
  // The methods call themselves for these, so the limit also bounds the use of the call stack.
  struct Nesting {
    explicit Nesting(Builder& b) : b(b) {
      if (++b.depth > kSqlMaxNesting) b.Fail();
    }
    ~Nesting() { --b.depth; }
    Builder& b;
  };

  // Left side, then a conditional jump over the right side that the left may already decide.
  void ShortCircuit(T_SqlOperator op, T_SqlStepKind jump, void (Builder::*operand)()) {
    (this->*operand)();
    while (AtOperator(op)) {
      ++pos;
      // The jump target is unknown until the right side is emitted, so Arg is filled in
      // afterwards. "a AND b" gives 0 push a, 1 JumpIfFalse 4, 2 push b, 3 ToBoolean; 4 is the
      // step after it, or the end of the program. A lone operand gets neither jump nor ToBoolean
      // and keeps its own type.
      const std::size_t jumpAt = steps.size();
      Emit(jump);
      (this->*operand)();
      Emit(T_SqlStepKind::ToBoolean);
      steps[jumpAt].Arg = static_cast<std::int32_t>(steps.size());
    }
  }

  void Or() { ShortCircuit(T_SqlOperator::opOR, T_SqlStepKind::JumpIfTrue, &Builder::And); }
  void And() { ShortCircuit(T_SqlOperator::opAND, T_SqlStepKind::JumpIfFalse, &Builder::Not); }

  // NOT takes a whole predicate: "NOT a = 1" emits push a, push 1, Compare, Not.
  void Not() {
    if (AtOperator(T_SqlOperator::opNOT)) {
      Nesting nesting(*this);
      ++pos;
      Not();
      Emit(T_SqlStepKind::Not);
      return;
    }
    Predicate();
  }

  // The loop applies each further test to the result of the one before, so "a = b = c" compares
  // the outcome of a = b with c.
  void Predicate() {
    Additive();
    for (;;) {
      if (AtEnd() || items.Items(pos).ItemType != T_SqlItemType::itOperator) return;
      const T_SqlOperator op = items.Items(pos).Operator();
      if (IsComparison(op)) {
        ++pos;
        Additive();
        Emit(T_SqlStepKind::Compare, static_cast<std::int32_t>(op));
      } else if (op == T_SqlOperator::opLIKE) {
        ++pos;
        if (AtEnd() || items.Items(pos).ItemType != T_SqlItemType::itLike) Fail();
        Emit(T_SqlStepKind::Like, items.Items(pos).Index());
        ++pos;
      } else if (op == T_SqlOperator::opIN) {
        ++pos;
        Expect(T_SqlOperator::opOPN);
        std::int32_t count = 0;
        // The lexer leaves no item for a comma, so the operands simply follow one another. A list
        // that is never closed ends in Primary, which fails at the end of the text.
        while (!AtOperator(T_SqlOperator::opCLS)) {
          Additive();
          ++count;
        }
        if (count == 0) Fail();
        ++pos;
        Emit(T_SqlStepKind::In, count);
      } else if (op == T_SqlOperator::opBETWEEN) {
        // BETWEEN's own AND: the bounds are plain operands, never a logical AND.
        ++pos;
        Additive();
        Expect(T_SqlOperator::opAND);
        Additive();
        Emit(T_SqlStepKind::Between);
      } else if (op == T_SqlOperator::opISNULL || op == T_SqlOperator::opISNOTNULL) {
        ++pos;
        Emit(op == T_SqlOperator::opISNULL ? T_SqlStepKind::IsNull : T_SqlStepKind::IsNotNull);
      } else {
        // A closing parenthesis, AND or OR belongs to a caller; what no caller takes fails in Run.
        return;
      }
    }
  }

  // Looping instead of recursing groups from the left: 10 - 4 - 3 becomes 10 4 - 3 - and gives 3.
  void Additive() {
    Multiplicative();
    while (AtOperator(T_SqlOperator::opADD) || AtOperator(T_SqlOperator::opSUB)) {
      const bool add = AtOperator(T_SqlOperator::opADD);
      ++pos;
      Multiplicative();
      Emit(add ? T_SqlStepKind::Add : T_SqlStepKind::Subtract);
    }
  }

  void Multiplicative() {
    Unary();
    for (;;) {
      T_SqlStepKind kind;
      if (AtOperator(T_SqlOperator::opMUL)) {
        kind = T_SqlStepKind::Multiply;
      } else if (AtOperator(T_SqlOperator::opDIV)) {
        kind = T_SqlStepKind::Divide;
      } else if (AtOperator(T_SqlOperator::opMOD)) {
        kind = T_SqlStepKind::Modulo;
      } else {
        return;
      }
      ++pos;
      Unary();
      Emit(kind);
    }
  }

  // A sign where an operand is expected is unary whatever the lexer made of it: after a keyword
  // such as AND the lexer reads "-" as a subtraction.
  void Unary() {
    // A sign covers only its own operand, so "-a * b" negates a before multiplying.
    if (AtOperator(T_SqlOperator::opUSUB) || AtOperator(T_SqlOperator::opSUB)) {
      Nesting nesting(*this);
      ++pos;
      Unary();
      Emit(T_SqlStepKind::Negate);
      return;
    }
    if (AtOperator(T_SqlOperator::opUADD) || AtOperator(T_SqlOperator::opADD)) {
      Nesting nesting(*this);
      ++pos;
      Unary();
      return;
    }
    Primary();
  }

  void Primary() {
    if (AtEnd()) Fail();
    const T_SqlItem& item = items.Items(pos);
    switch (item.ItemType) {
      case T_SqlItemType::itValue:
        // Arg is the position in the compiled list itself, so that list must stay unchanged for as
        // long as the steps are used.
        Emit(T_SqlStepKind::PushValue, pos);
        ++pos;
        return;
      case T_SqlItemType::itName:
        Emit(T_SqlStepKind::PushField, item.Index());
        ++pos;
        return;
      case T_SqlItemType::itOperator:
        // Parentheses emit no step; they only steer the order.
        if (item.IsOperator(T_SqlOperator::opOPN)) {
          Nesting nesting(*this);
          ++pos;
          Or();
          Expect(T_SqlOperator::opCLS);
          return;
        }
        Fail();
      default:
        Fail();
    }
  }

  const T_CompiledList& items;
  std::size_t textSize;
  std::vector<T_SqlStep>& steps;
  std::int32_t pos = 0;
  int depth = 0;
};

}  // namespace

std::optional<std::size_t> T_SqlProgram::Build(const T_CompiledList& _items,
                                               std::size_t _textSize) {
  steps.clear();
  if (_items.IsEmpty()) return std::nullopt;
  try {
    Builder(_items, _textSize, steps).Run();
  } catch (const StructureError& error) {
    // Steps emitted before the error was found must not be left to run.
    steps.clear();
    return error.offset;
  }
  return std::nullopt;
}
