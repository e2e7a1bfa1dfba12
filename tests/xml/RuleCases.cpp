/*
 * A table of documents, each paired with the rule it exercises and the tree it must give, written
 * in RenderTree's notation.
 */
#include "RuleCases.h"

// "{}" is an element with no name and no text. As an example, in "two nested elements with one
// name", A ends at the first "</A>", so A's text is "<A>in". Its inner A then finds no end tag and
// takes "in" as its text.
const RuleCase kRuleCases[] = {
    // Documents without an element.
    {"empty text", "", "{}"},
    {"no '<' at all", "just words", "{}"},
    {"a lone '<'", "<", "{}"},
    {"a lone '<' after words", "text <", "{}"},

    // Declaration.
    {"declaration is skipped", "<?xml version=\"1.0\"?><R>t</R>", "R{t}"},
    {"declaration naming UTF-8, Korean text kept",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\xC7\xD1\xB1\xDB</R>", "R{\xC7\xD1\xB1\xDB}"},
    {"declaration over two lines", "<?xml version=\"1.0\"\n encoding=\"euc-kr\"?>\n<R>t</R>", "R{t}"},
    {"declaration without ?> or line feed", "<?xml version=\"1.0\" <R>t</R>", "{}"},
    {"'<?' alone", "<?", "{}"},
    {"text before the root", "junk <R>t</R>", "R{t}"},

    // Tags.
    {"self-closing root with attributes", "<R a=\"1\"/>", "R[a=\"1\"]{}"},
    {"text ends right after the start tag", "<R>", "R{}"},
    {"unterminated root tag", "<R a=\"1\"", "R[a=\"1\"]{}"},
    {"'/' inside a name", "<a/b>x</a/b>", "a/b{x}"},
    {"tab, line feed and CR separate attributes", "<R\ta=\"1\"\nb=\"2\"\r/>", "R[a=\"1\" b=\"2\"]{}"},
    {"vertical tab is part of a name", "<A\vB>x</A\vB>", "A\vB{x}"},
    {"quoted '>' and '/>' do not end a tag", "<R><A x=\"1 > 2\" y='b'/><B>t</B></R>",
     "R{<A x=\"1 > 2\" y='b'/><B>t</B>}(A[x=\"1 > 2\" y=\"b\"]{}, B{t})"},
    {"quotes of the other kind inside values", "<R a='say \"hi\"' b=\"it's\"/>",
     "R[a=\"say \"hi\"\" b=\"it's\"]{}"},

    // Start-tag splitting.
    {"unquoted value and bare word join the next name", "<A b=1 c d=\"2\">", "A[1cd=\"2\"]{}"},
    {"a second value without '=' keeps the name", "<A b=\"1\" \"2\"'3'/>", "A[b=\"1\" b=\"2\" b=\"3\"]{}"},
    {"attribute names are trimmed of VT and FF", "<A \vb\f=\"1\"/>", "A[b=\"1\"]{}"},
    {"value before the name is dropped", "<\"q\"R a=\"1\">t</R>", "R[a=\"1\"]{t}"},
    {"'=' without a following word leaves the name empty", "<a=>x</>", "{x}"},
    {"Korean names and values", "<R \xC0\xCC\xB8\xA7=\"\xB0\xAA\">\xC7\xD1</R>",
     "R[\xC0\xCC\xB8\xA7=\"\xB0\xAA\"]{\xC7\xD1}"},

    // Entities: attribute values only.
    {"entities decoded once, others kept", "<R v=\"&lt;&foo;&#65;&amp;lt;&quot;&apos;&gt;\">a &amp; b</R>",
     "R[v=\"<&foo;&#65;&lt;\"'>\"]{a &amp; b}"},
    {"'&' at the end of a value", "<R v=\"a&\" w=\"&lt\"/>", "R[v=\"a&\" w=\"&lt\"]{}"},

    // Text.
    {"text trimmed of all six white-space bytes", "<R>\t\n\v\f\r x \t</R>", "R{x}"},
    {"text keeps child markup", "<R>pre<X/>post</R>", "R{pre<X/>post}(X{})"},
    {"end tag found inside a quoted value", "<R><A t=\"</R>\">x</A></R>", "R{<A t=\"}(A{})"},
    {"what follows the root is ignored", "<R><A>1</A></R>trailing<S/>", "R{<A>1</A>}(A{1})"},

    // CDATA.
    {"CDATA content kept untrimmed and parsed", "<R>  <![CDATA[ <b>hi</b> ]]>  </R>", "R{ <b>hi</b> }(b{hi})"},
    {"CDATA drops text around it", "<R>pre<![CDATA[x]]>post</R>", "R{x}"},
    {"CDATA without ']]' runs to the end", "<R><![CDATA[abc</R>", "R{abc}"},
    {"']]' without '>' ends CDATA", "<R><![CDATA[a]]b</R>", "R{a}"},
    {"CDATA after another '<' is not unwrapped", "<R><A/><![CDATA[x]]></R>",
     "R{<A/><![CDATA[x]]>}(A{}, ![CDATA[x]]{})"},

    // Failure table.
    {"comment before the root", "<!-- c --><R><A>1</A></R>", "!--{<R><A>1</A></R>}"},
    {"document type before the root", "<!DOCTYPE R><R/>", "!DOCTYPE{<R/>}"},
    {"comment inside an element", "<R><A>1</A><!-- x --><B>2</B></R>",
     "R{<A>1</A><!-- x --><B>2</B>}(A{1}, !--{<B>2</B>})"},
    {"processing instruction inside an element", "<R><?pi x?><A/></R>", "R{<?pi x?><A/>}(?pi{<A/>})"},
    {"end tag in other letter case", "<R><A>x</a><B/></R>", "R{<A>x</a><B/>}(A{x</a><B/>})"},
    {"element never closed", "<R><A>x<B/></R>", "R{<A>x<B/>}(A{x<B/>})"},
    {"child tag ends the content", "<R><A></R>", "R{<A>}(A{})"},
    {"stray end tag", "<R>x</Q><A>1</A></R>", "R{x</Q><A>1</A>}(A{1})"},
    {"two nested elements with one name", "<R><A><A>in</A></A><B>b</B></R>",
     "R{<A><A>in</A></A><B>b</B>}(A{<A>in}(A{in}), B{b})"},
    {"unterminated quote in a start tag", "<R><A x=\"1\" y=\"2>t</A></R>", "R{<A x=\"1\" y=\"2>t</A>}(A[x=\"1\"]{})"},
    {"'<>' and '< >' inside content", "<R>a<>b< >c</R>", "R{a<>b< >c}({}, {})"},
    {"'<' at the end of content", "<R>a <</R>", "R{a <}({})"},
};

// The count comes from the array's size, so adding a case needs no other change.
const std::size_t kRuleCaseCount = sizeof kRuleCases / sizeof kRuleCases[0];
