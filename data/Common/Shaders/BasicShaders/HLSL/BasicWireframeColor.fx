// BasicWireframeColor: world-space lines with a colour per vertex.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
struct VSIn { float3 Pos : POSITION; float4 Color : COLOR0; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
VSOut VS(VSIn i) { VSOut o; o.Pos = mul(float4(i.Pos, 1), WorldViewProj); o.Color = i.Color; return o; }
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; FillMode = Wireframe; } }
