// BasicWireframe: world-space geometry in one colour.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Color <string UIName = "Color";> = {1, 1, 1, 1};
struct VSIn { float3 Pos : POSITION; };
float4 VS(VSIn i) : POSITION { return mul(float4(i.Pos, 1), WorldViewProj); }
float4 PSColor() : COLOR0 { return Color; }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = false; FillMode = Wireframe; } }
technique TechniqueWithTransparency < bool IsTransparent = true; > { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; FillMode = Wireframe; } }
