// Evaluation of a compiled query for one shape.
#include "foundation/variant_convert.h"
#include "vector/sql_operations.h"
#include "vector/sql_parser.h"

namespace {

// An empty stack raises instead of reading past its start, so the steps below need no size check
// of their own when they pop.
TGIS_Variant PopValue(std::vector<TGIS_Variant>& stack) {
  if (stack.empty()) throw SqlEvaluationError{};
  TGIS_Variant value = std::move(stack.back());
  stack.pop_back();
  return value;
}

// The comparisons and logical steps leave Booleans, which need no reading as text.
bool Truth(const TGIS_Variant& value) {
  if (const bool* b = value.Get<bool>()) return *b;
  return GisVarToBoolean(value);
}

}  // namespace

// Fetches the values of all fields first, then runs the steps on a stack. Field values, bind
// indexes and the stack live in the parser and are overwritten by each call, so one parser must
// not evaluate on two threads at once.
TGIS_Variant T_SqlParser::Parse(const TGIS_SqlQueryFieldFun& _field_fun,
                                const TGIS_SqlQueryBindFun& _bind_fun,
                                const TGIS_SqlQueryFieldBindFun& _field_bind_fun,
                                const TGIS_BaseObject* _shape, std::int32_t _cursor) {
  // A text that is empty or only blanks compiles to no steps and raises here.
  if (!compiled || program.IsEmpty()) throw SqlEvaluationError{};

  for (std::int32_t i = 0; i < fieldList.Count(); ++i) {
    T_SqlItem& field = fieldList.Items(i);
    TGIS_Variant value = GisNullVariant();
    // The field function takes precedence; the bind functions are used only without it.
    if (_field_fun) {
      value = _field_fun(_shape, fieldList.Names(i));
    } else {
      // The index is asked for once and kept for later shapes, whatever their cursor, until
      // RePrepare. A negative answer is not kept as bound: the next call asks again.
      if (field.Tag < 0 && _bind_fun) field.Tag = _bind_fun(fieldList.Names(i), _cursor);
      if (_field_bind_fun) value = _field_bind_fun(_shape, field.Tag, _cursor);
    }
    // A field the caller cannot supply leaves the query undecided.
    if (value.IsEmpty()) return TGIS_Variant();
    field.Value = std::move(value);
  }

  std::vector<TGIS_Variant>& stack = valueStack;
  // The last evaluation leaves its result behind, or more if it raised midway.
  stack.clear();
  const std::vector<T_SqlStep>& steps = program.Steps();
  for (std::size_t at = 0; at < steps.size(); ++at) {
    const T_SqlStep& step = steps[at];
    switch (step.Kind) {
      case T_SqlStepKind::PushValue:
        stack.push_back(compiledList.Items(step.Arg).Value);
        break;
      case T_SqlStepKind::PushField:
        stack.push_back(fieldList.Items(step.Arg).Value);
        break;
      case T_SqlStepKind::Negate:
        stack.push_back(vector::Negate(PopValue(stack)));
        break;
      case T_SqlStepKind::Add:
      case T_SqlStepKind::Subtract:
      case T_SqlStepKind::Multiply:
      case T_SqlStepKind::Divide:
      case T_SqlStepKind::Modulo: {
        static constexpr T_SqlOperator kOps[] = {T_SqlOperator::opADD, T_SqlOperator::opSUB,
                                                 T_SqlOperator::opMUL, T_SqlOperator::opDIV,
                                                 T_SqlOperator::opMOD};
        // The right operand was pushed last and comes off first: for 10 - 4 the stack holds 10, 4.
        const TGIS_Variant right = PopValue(stack);
        const TGIS_Variant left = PopValue(stack);
        // kOps must follow the order of Add to Modulo in T_SqlStepKind: Divide lies three after
        // Add and picks opDIV.
        const auto index =
            static_cast<std::size_t>(step.Kind) - static_cast<std::size_t>(T_SqlStepKind::Add);
        stack.push_back(vector::Arithmetic(kOps[index], left, right));
        break;
      }
      case T_SqlStepKind::Compare: {
        const TGIS_Variant right = PopValue(stack);
        const TGIS_Variant left = PopValue(stack);
        stack.push_back(vector::Compare(static_cast<T_SqlOperator>(step.Arg), left, right));
        break;
      }
      case T_SqlStepKind::Like: {
        const TGIS_Variant value = PopValue(stack);
        // Null matches no pattern and is not converted; other types are matched by their text.
        stack.push_back(!value.IsNull() &&
                        likeList.Items(step.Arg).Parse(foundation::VarToText(value)));
        break;
      }
      case T_SqlStepKind::In: {
        const auto count = static_cast<std::size_t>(step.Arg);
        // Without this check first - 1 could wrap around. For x IN (1, 2, 3) the stack ends in x,
        // 1, 2, 3: with size 4, first is 1 and x is at 0. The values are dropped only after In has
        // read them in place.
        if (stack.size() < count + 1) throw SqlEvaluationError{};
        const std::size_t first = stack.size() - count;
        const bool found = vector::In(stack[first - 1], stack.data() + first, count);
        stack.resize(first - 1);
        stack.push_back(found);
        break;
      }
      case T_SqlStepKind::Between: {
        const TGIS_Variant high = PopValue(stack);
        const TGIS_Variant low = PopValue(stack);
        const TGIS_Variant x = PopValue(stack);
        stack.push_back(vector::Between(x, low, high));
        break;
      }
      case T_SqlStepKind::IsNull:
        stack.push_back(PopValue(stack).IsNull());
        break;
      case T_SqlStepKind::IsNotNull:
        stack.push_back(!PopValue(stack).IsNull());
        break;
      case T_SqlStepKind::Not:
        stack.push_back(!Truth(PopValue(stack)));
        break;
      case T_SqlStepKind::JumpIfTrue:
      case T_SqlStepKind::JumpIfFalse: {
        const bool truth = Truth(PopValue(stack));
        // When the left side decides, its truth goes back as the result and the right side is
        // skipped; otherwise it stays popped and the right side supplies the value. The 1 is taken
        // off because the loop adds it again.
        if (truth == (step.Kind == T_SqlStepKind::JumpIfTrue)) {
          stack.push_back(truth);
          at = static_cast<std::size_t>(step.Arg) - 1;
        }
        break;
      }
      case T_SqlStepKind::ToBoolean:
        stack.push_back(Truth(PopValue(stack)));
        break;
    }
  }
  // A complete expression leaves exactly one value.
  if (stack.size() != 1) throw SqlEvaluationError{};
  return stack.back();
}
