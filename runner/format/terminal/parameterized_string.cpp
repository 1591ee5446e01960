/*
 * Expands a parameterised string by running its tokens on a small stack machine.
 * expand_parameterized checks the parameter count, has the whole string tokenized and hands the
 * tokens to a fresh Machine, whose run loop steers the conditionals itself and gives the other
 * tokens to step. Operands travel over the stack and text gathers in output_. A failing helper
 * records its reason in failure_ and returns false or nothing, which run turns into the result. Of
 * the machine's state, only the static variables outlive the call.
 */
#include "runner/format/terminal/parameterized_string.hpp"

#include <optional>
#include <vector>

#include "runner/format/terminal/parameterized_tokens.hpp"

namespace runner::terminfo {
namespace {

// Keeps the low 32 bits of a 64-bit result, so 2147483647 + 1 becomes -2147483648.
std::int32_t wrap(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Works in 64 bits so that no arithmetic overflows before wrap cuts the result; even the product
// of two 32-bit values fits. The result is absent only for a zero divisor.
std::optional<std::int32_t> apply_binary(char symbol, std::int32_t x, std::int32_t y) {
    const std::int64_t a = x;
    const std::int64_t b = y;
    switch (symbol) {
        case '+':
            return wrap(a + b);
        case '-':
            return wrap(a - b);
        case '*':
            return wrap(a * b);
        case '/':
            // The lowest value divided by -1 gives 2147483648 in 64 bits, which wraps to
            // -2147483648 instead of overflowing.
            return b == 0 ? std::nullopt : std::optional(wrap(a / b));
        case 'm':
            return b == 0 ? std::nullopt : std::optional(wrap(a % b));
        case '&':
            return x & y;
        case '|':
            return x | y;
        case '^':
            return x ^ y;
        case '=':
            return x == y;
        case '>':
            return x > y;
        case '<':
            return x < y;
        case 'A':
            return x != 0 && y != 0;
        // The tokenizer lets only its listed operators through, so what remains here is O, the
        // logical or.
        default:
            return x != 0 || y != 0;
    }
}

// The token after the %e or %; that ends the branch starting at `from`, at the same depth.
std::size_t skip_branch(const std::vector<Token>& tokens, std::size_t from, bool stop_at_else) {
    // Counts the conditionals opened inside the skipped branch, so that their own %e and %; are
    // passed over. In "a%?b%;c%e" the inner %; only brings depth back to 0, and the %e ends the
    // branch.
    std::size_t depth = 0;
    for (std::size_t i = from; i < tokens.size(); ++i) {
        switch (tokens[i].kind) {
            case TokenKind::if_start:
                ++depth;
                break;
            case TokenKind::if_end:
                if (depth == 0) {
                    return i + 1;
                }
                --depth;
                break;
            case TokenKind::else_part:
                if (depth == 0 && stop_at_else) {
                    return i + 1;
                }
                break;
            default:
                break;
        }
    }
    // With no closing token left, the caller's loop ends as well.
    return tokens.size();
}

// Holds the state of one expansion. run is meant to be called once, as it moves the output away.
class Machine {
  public:
    // Needs at most nine parameters, which expand_parameterized has checked. Those left out stay
    // the number 0, the first alternative of Param.
    Machine(std::span<const Param> params, StaticVariables& statics) : statics_(statics) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            params_[i] = params[i];
        }
    }

    ExpandResult run(const std::vector<Token>& tokens) {
        std::size_t i = 0;
        while (i < tokens.size()) {
            // i already points past the token, which is where skip_branch has to start.
            const Token& token = tokens[i++];
            if (token.kind == TokenKind::then_part) {
                const auto condition = pop_number();
                if (!condition) {
                    return failure_;
                }
                // A zero condition jumps behind the matching %e or %;. Else-if chains need nothing
                // more: the tokens after %e push the next condition for a %t of their own.
                if (*condition == 0) {
                    i = skip_branch(tokens, i, true);
                }
                continue;
            }
            // In a conditional, running into %e means that the branch before it was taken, so all
            // up to the closing %; is skipped, further %e parts included.
            if (token.kind == TokenKind::else_part) {
                i = skip_branch(tokens, i, false);
                continue;
            }
            if (!step(token)) {
                return failure_;
            }
            // Checked after each step, so output_ can pass the limit only by what one token adds.
            if (output_.size() > MAX_EXPANSION_SIZE) {
                return ExpandFailure{"expansion too long"};
            }
        }
        return std::move(output_);
    }

  private:
    // Returns false so that step can record a reason and fail in one statement.
    bool fail(std::string reason) {
        failure_.reason = std::move(reason);
        return false;
    }

    std::optional<Param> pop() {
        if (stack_.empty()) {
            fail("stack underflow");
            return std::nullopt;
        }
        Param value = std::move(stack_.back());
        stack_.pop_back();
        return value;
    }

    std::optional<std::int32_t> pop_number() {
        auto value = pop();
        if (!value) {
            return std::nullopt;
        }
        if (const auto* number = std::get_if<std::int32_t>(&*value)) {
            return *number;
        }
        fail("a number was expected, found a text");
        return std::nullopt;
    }

    std::optional<std::string> pop_text() {
        auto value = pop();
        if (!value) {
            return std::nullopt;
        }
        if (auto* text = std::get_if<std::string>(&*value)) {
            return std::move(*text);
        }
        fail("a text was expected, found a number");
        return std::nullopt;
    }

    void push_number(std::int32_t value) { stack_.emplace_back(std::in_place_index<0>, value); }

    // A to Z live in the caller's statics_ and so persist. Any other letter must be a to z, which
    // the tokenizer ensures, or the index would leave the array.
    Param& variable(char letter) {
        if (letter >= 'A' && letter <= 'Z') {
            return statics_.values[static_cast<std::size_t>(letter - 'A')];
        }
        return dynamics_[static_cast<std::size_t>(letter - 'a')];
    }

    bool step(const Token& token) {
        switch (token.kind) {
            case TokenKind::literal:
                output_ += token.text;
                return true;
            case TokenKind::char_out: {
                const auto value = pop_number();
                if (!value) {
                    return false;
                }
                // Only the low eight bits are written: 321 gives byte 65, an A.
                output_ += static_cast<char>(static_cast<unsigned char>(*value));
                return true;
            }
            case TokenKind::format:
                if (token.format.conversion == 's') {
                    const auto text = pop_text();
                    if (!text) {
                        return false;
                    }
                    output_ += format_text(*text, token.format);
                } else {
                    const auto value = pop_number();
                    if (!value) {
                        return false;
                    }
                    output_ += format_number(*value, token.format);
                }
                return true;
            case TokenKind::push_param:
                // The number is a zero-based index, 0 for %p1. The parameter is copied, so it can
                // be pushed again.
                stack_.push_back(params_[static_cast<std::size_t>(token.number)]);
                return true;
            case TokenKind::set_variable: {
                auto value = pop();
                if (!value) {
                    return false;
                }
                variable(token.symbol) = std::move(*value);
                return true;
            }
            case TokenKind::get_variable:
                stack_.push_back(variable(token.symbol));
                return true;
            case TokenKind::constant:
                push_number(token.number);
                return true;
            case TokenKind::text_length: {
                const auto text = pop_text();
                if (!text) {
                    return false;
                }
                push_number(static_cast<std::int32_t>(text->size()));
                return true;
            }
            case TokenKind::binary: {
                // The right operand lies on top: for "%{7}%{2}%-" y is 2 and x is 7, giving 5.
                // When y fails, x is not popped, so the first failure reason stands.
                const auto y = pop_number();
                const auto x = y ? pop_number() : std::nullopt;
                if (!x) {
                    return false;
                }
                const auto result = apply_binary(token.symbol, *x, *y);
                if (!result) {
                    return fail("division by zero");
                }
                push_number(*result);
                return true;
            }
            case TokenKind::unary: {
                const auto value = pop_number();
                if (!value) {
                    return false;
                }
                // The ! operator gives 1 for 0 and 0 for other values; ~ flips all bits, so 0
                // becomes -1.
                push_number(token.symbol == '!' ? std::int32_t{*value == 0} : ~*value);
                return true;
            }
            // Changes the stored parameters, so it affects only pushes that come after it: 4 and 9
            // are then pushed as 5 and 10.
            case TokenKind::increment:
                // Only numeric parameters are counted from one instead of zero.
                for (std::size_t i = 0; i < 2; ++i) {
                    if (auto* number = std::get_if<std::int32_t>(&params_[i])) {
                        *number = wrap(std::int64_t{*number} + 1);
                    }
                }
                return true;
            default:
                // %? and %; only delimit a conditional.
                return true;
        }
    }

    std::array<Param, 9> params_{};
    std::array<Param, 26> dynamics_{};
    StaticVariables& statics_;
    std::vector<Param> stack_;
    std::string output_;
    ExpandFailure failure_;
};

}  // namespace

ExpandResult expand_parameterized(std::string_view capability, std::span<const Param> params,
                                  StaticVariables& statics) {
    // Machine copies into nine slots, so a tenth parameter must be refused before one is built.
    if (params.size() > 9) {
        return ExpandFailure{"more than nine parameters"};
    }
    const auto tokens = tokenize(capability);
    if (!tokens) {
        return ExpandFailure{"malformed parameterised string"};
    }
    return Machine(params, statics).run(*tokens);
}

}  // namespace runner::terminfo
